# Install rules and the Debian package. Included at the end of the top-level CMakeLists.txt.
#   cmake --install build [--prefix DIR] [--strip]    (DESTDIR honoured)
#   cpack -G DEB --config build/CPackConfig.cmake     (or `cpack -G DEB` inside build/)

# The desktop ids and the AppStream id (TESSORA_APP_ID and TESSORA_OPEN_ID, in CMakeLists.txt).
set(TESSORA_RELEASE_DATE 2026-12-16)
set(TESSORA_MAINTAINER "Tessora maintainers <maintainers@tessora.example.org>")
set(TESSORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tessora)

# --- files made from templates ---------------------------------------------------------------
string(REPLACE "-" ";" _date_parts ${TESSORA_RELEASE_DATE})
list(GET _date_parts 0 _y)
list(GET _date_parts 1 _m)
list(GET _date_parts 2 _d)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR _mi "${_m} - 1")
list(GET _months ${_mi} _month)
# The day of the week is not needed by Debian's parser, but it is part of the format; computed
# with Zeller's congruence so that the template holds only the date.
set(_zy ${_y})
math(EXPR _zm "${_m}")
if(_zm LESS 3)
  math(EXPR _zy "${_y} - 1")
  math(EXPR _zm "${_zm} + 12")
endif()
math(EXPR _zd "${_d}")
math(EXPR _dow "(${_zd} + (13 * (${_zm} + 1)) / 5 + ${_zy} % 100 + (${_zy} % 100) / 4 + (${_zy} / 100) / 4 + 5 * (${_zy} / 100)) % 7")
set(_days Sat Sun Mon Tue Wed Thu Fri)
list(GET _days ${_dow} _day)
set(TESSORA_RELEASE_DATE_RFC2822 "${_day}, ${_zd} ${_month} ${_y} 00:00:00 +0000")

set(_gen ${CMAKE_BINARY_DIR}/install)
configure_file(${CMAKE_SOURCE_DIR}/dist/tessora.metainfo.xml.in
               ${_gen}/untranslated/${TESSORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${_gen}/changelog @ONLY)
set(_man_pages tessora-pack.1 tessora-open.1 tessora-demo.6)
foreach(_page IN LISTS _man_pages)
  configure_file(${CMAKE_SOURCE_DIR}/dist/man/${_page} ${_gen}/man/${_page} @ONLY)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian wants them (gzip -n: no
# name or time stamp, so the same sources give the same bytes).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(_compressed)
foreach(_file IN ITEMS changelog LISTS _man_pages)
  if(_file STREQUAL "changelog")
    set(_in ${_gen}/changelog)
  else()
    set(_in ${_gen}/man/${_file})
  endif()
  add_custom_command(OUTPUT ${_in}.gz
                     COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${_in} > ${_in}.gz
                     DEPENDS ${_in}
                     COMMENT "Compressing ${_file}")
  list(APPEND _compressed ${_in}.gz)
endforeach()

# The desktop entries and the AppStream data with their translations from po/ (msgfmt reads
# the languages from a LINGUAS file beside the translations: both made here from the list of
# languages).
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
set(_po_dir ${_gen}/po)
string(REPLACE ";" "\n" _linguas "${TESSORA_LANGUAGES}")
file(CONFIGURE OUTPUT ${_po_dir}/LINGUAS CONTENT "${_linguas}\n")
foreach(_po IN LISTS TESSORA_PO_FILES)
  configure_file(${_po} ${_po_dir}/ COPYONLY)
endforeach()
set(_translated)
foreach(_entry IN ITEMS "res/tessora.desktop|${TESSORA_APP_ID}.desktop|--desktop"
                        "dist/tessora-open.desktop|${TESSORA_OPEN_ID}.desktop|--desktop"
                        "${_gen}/untranslated/${TESSORA_APP_ID}.metainfo.xml|${TESSORA_APP_ID}.metainfo.xml|--xml")
  string(REPLACE "|" ";" _entry "${_entry}")
  list(GET _entry 0 _template)
  list(GET _entry 1 _name)
  list(GET _entry 2 _mode)
  get_filename_component(_template ${_template} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_custom_command(OUTPUT ${_gen}/${_name}
                     COMMAND ${MSGFMT_EXECUTABLE} ${_mode} --template=${_template} -d ${_po_dir}
                             -o ${_gen}/${_name}
                     DEPENDS ${_template} ${TESSORA_PO_FILES}
                     COMMENT "Translating ${_name}")
  list(APPEND _translated ${_gen}/${_name})
endforeach()
add_custom_target(tessora-install-files ALL DEPENDS ${_compressed} ${_translated})

# --- programs --------------------------------------------------------------------------------
# The bare player, which the packers copy, is not on the PATH: on its own it has no puzzle.
install(TARGETS tessora RUNTIME DESTINATION ${TESSORA_PLAYER_DIR})
install(TARGETS tessora-pack tessora-open RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The Windows player, for tessora-pack --windows, when scripts/build-windows made it before this
# build was configured (scripts/test does). It is only ever copied here, so it is data (0644):
# nothing on this system runs it.
if(EXISTS ${TESSORA_WINDOWS_PLAYER})
  install(FILES ${TESSORA_WINDOWS_PLAYER} DESTINATION ${TESSORA_PLAYER_DIR} RENAME tessora.exe)
else()
  message(STATUS "No Windows player at ${TESSORA_WINDOWS_PLAYER} (scripts/build-windows makes "
                 "it): the installation and the package will not carry it")
endif()
# The demo is packed again from the player just installed: installing may strip the player or
# change it otherwise, and stripping a puzzle would cut off its package. So the installed demo
# is always the installed player with the demo package appended.
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_demo \"\${_root}/${CMAKE_INSTALL_BINDIR}/tessora-demo\")
  message(STATUS \"Installing: \${_demo}\")
  execute_process(
    COMMAND \"$<TARGET_FILE:tessora-pack>\" --player \"\${_root}/${TESSORA_PLAYER_DIR}/tessora\"
            ${TESSORA_DEMO_PACK_ARGS} --output \"\${_demo}\"
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR \"packing the demo puzzle failed: \${_result}\")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_demo}\")
")

# --- desktop integration ---------------------------------------------------------------------
install(FILES ${_gen}/${TESSORA_APP_ID}.desktop ${_gen}/${TESSORA_OPEN_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(_size 16 32 48 64 128 256)
  if(_size EQUAL 256)
    set(_icon ${CMAKE_SOURCE_DIR}/res/icon/tessora.png)
  else()
    set(_icon ${CMAKE_SOURCE_DIR}/res/icon/tessora-${_size}.png)
  endif()
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME tessora.png)
endforeach()
install(FILES ${_gen}/${TESSORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- manual pages and documents --------------------------------------------------------------
install(FILES ${_gen}/man/tessora-pack.1.gz ${_gen}/man/tessora-open.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_gen}/man/tessora-demo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/dist/copyright
              ${_gen}/changelog.gz
        DESTINATION ${TESSORA_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/res/demo/README.md DESTINATION ${TESSORA_DOC_DIR}
        RENAME demo-credits.md)

# --- the Debian package ----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tessora developers")
set(CPACK_PACKAGE_CONTACT "${TESSORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw puzzle player with real interlocking pieces")
# Lines of the long description stay below 80 characters (Debian's rule); no double quotes,
# which CPack does not carry through.
set(CPACK_PACKAGE_DESCRIPTION
    "Tessora plays jigsaw puzzles whose pieces have real interlocking knobs and
bevels. Pieces are dragged and turned with the mouse and snap together when
they fit; a clock, sounds, music, a thumbnail and a faded ghost image help.
.
This package holds the demo puzzle, a snowy Christmas village with music
(tessora-demo, in the Games menu); tessora-open, which plays any JPEG or BMP
picture as a puzzle (the file manager offers it as Tessora Jigsaw), and puzzle
programs made for Linux or Windows; and tessora-pack, which makes a puzzle
program of a picture and a MIDI tune, for Linux or, with the Windows player
this package carries, as one .exe file for Windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section for programs in /usr/games, and ours go to bin/ like
# those of any other prefix.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tessora.example.org/)
# The libraries come from dpkg-shlibdeps; the music needs the soundfont the player loads. The
# player loads SDL2_mixer itself when the first sound is due (dlopen), so dpkg-shlibdeps does not
# see it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont, libsdl2-mixer-2.0-0 (>= 2.6.2)")
# On a Wayland desktop without Xwayland the player is a Wayland client, through the toolkit's
# Wayland plugin, which Debian packs apart from the toolkit.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
