#!/usr/bin/env bash
# `cmake --install` into a DESTDIR puts exactly the expected files there, with the right modes;
# the desktop entries, the AppStream data and the manual pages pass their validators; the icons
# have their sizes; the installed tools know their version and find their player, also when
# installed below another prefix.
# Usage: files_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../e2e/lib.sh"
e2e_init "$@"
source "$(dirname "$(realpath "$0")")/lib.sh"

for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

dest="$work/dest"
install_to "$dest"
root="$dest/usr"

# --- exactly the expected files ---------------------------------------------------------------
# The Windows player comes from scripts/build-windows, which scripts/test runs before configuring
# this build: without it the package could not make Windows puzzles.
[[ -f "$root/libexec/tessora/tessora.exe" ]] ||
  fail "the Windows player is not installed: run scripts/build-windows, then configure $build_dir again"
actual=$(cd "$root" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
expected=$(expected_files "")
if [[ "$actual" != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the installed files differ from tests/install/expected_files.txt (< expected, > installed)"
fi
[[ -z $(find "$dest" -mindepth 1 -maxdepth 1 ! -name usr) ]] || fail "files outside the prefix"
while read -r f; do
  mode=$(stat -c %a "$root/$f")
  case "$f" in
    libexec/tessora/tessora.exe) want=644 ;;  # only copied, never run here
    bin/* | libexec/*) want=755 ;;
    *) want=644 ;;
  esac
  [[ "$mode" == "$want" ]] || fail "$f has mode $mode, not $want"
done <<<"$expected"

# --- desktop entries --------------------------------------------------------------------------
apps="$root/share/applications"
desktop-file-validate "$apps"/*.desktop || fail "desktop-file-validate reported problems"
demo_entry="$apps/org.example.tessora.Tessora.desktop"
open_entry="$apps/org.example.tessora.TessoraJigsaw.desktop"
entry_value() { sed -n "s/^$2=//p" "$1"; }
[[ $(entry_value "$demo_entry" Exec) == tessora-demo ]] || fail "the demo entry does not run tessora-demo"
[[ $(entry_value "$demo_entry" Categories) == *Game\;* ]] || fail "the demo is not in the Games menu"
[[ -z $(entry_value "$demo_entry" NoDisplay) ]] || fail "the demo entry is hidden"
[[ $(entry_value "$open_entry" Name) == "Tessora Jigsaw" ]] || fail "the picture entry is not Tessora Jigsaw"
[[ $(entry_value "$open_entry" Exec) == "tessora-open %f" ]] || fail "the picture entry does not run tessora-open %f"
[[ $(entry_value "$open_entry" MimeType) == "image/jpeg;image/bmp;" ]] || fail "the picture entry's MimeType"
[[ $(entry_value "$open_entry" NoDisplay) == true ]] || fail "the picture entry shows in the menu"
for entry in "$demo_entry" "$open_entry"; do
  program=$(entry_value "$entry" Exec)
  [[ -x "$root/bin/${program%% *}" ]] || fail "$(basename "$entry") runs ${program%% *}, which is not installed"
  [[ $(entry_value "$entry" Icon) == tessora ]] || fail "$(basename "$entry") has another icon"
done
# Translated for every language of po/: the kind of program, the comment and the search words
# (the demo's name is the product's, the same everywhere); the validator has seen them above.
languages=$(cd "$source_dir/po" && ls -- *.po | sed 's/\.po$//')
[[ -n "$languages" ]] || fail "no translations in po/"
for lang in $languages; do
  for entry in "$demo_entry" "$open_entry"; do
    for key in GenericName Comment Keywords; do
      value=$(entry_value "$entry" "$key\[$lang\]")
      [[ -n "$value" && "$value" != "$(entry_value "$entry" "$key")" ]] ||
        fail "$(basename "$entry") has no $key[$lang]"
    done
  done
  [[ -n $(entry_value "$open_entry" "Name\[$lang\]") ]] || fail "the picture entry has no Name[$lang]"
done

# --- AppStream --------------------------------------------------------------------------------
metainfo="$root/share/metainfo/org.example.tessora.Tessora.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate failed"; }
grep -q '<launchable type="desktop-id">org.example.tessora.Tessora.desktop</launchable>' "$metainfo" ||
  fail "the AppStream data launch another desktop entry"
for b in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
  [[ -x "$root/bin/$b" ]] || fail "the AppStream data provide $b, which is not installed"
done
grep -q "<release version=\"$(project_version)\"" "$metainfo" || fail "the AppStream release is not $(project_version)"
# The summary and every paragraph and item of the description in every language.
for lang in $languages; do
  grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "the AppStream summary has no $lang translation"
  for element in p li; do
    english=$(grep -c "<$element>" "$metainfo")
    translated=$(grep -c "<$element xml:lang=\"$lang\">" "$metainfo")
    ((translated == english)) || fail "$translated of $english <$element> of the description are in $lang"
  done
done

# --- manual pages -----------------------------------------------------------------------------
for page in "$root"/share/man/man*/*.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$work/page.txt")
  [[ -z "$warnings" ]] || fail "$(basename "$page") renders with warnings: $warnings"
  name=$(basename "$page" .gz)
  grep -A1 "^NAME" "$work/page.txt" | grep -q "${name%.*}" || fail "$name does not name ${name%.*}"
  grep -q "@[A-Z_]*@" "$work/page.txt" && fail "$name has an unfilled placeholder"
done
zcat "$root/share/man/man6/tessora-demo.6.gz" | grep -q "Right button" || fail "tessora-demo(6) does not tell the mouse buttons"

# --- icons ------------------------------------------------------------------------------------
for size in 16 32 48 64 128 256; do
  got=$(/usr/bin/identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/tessora.png")
  [[ "$got" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $got"
done

# --- the tools --------------------------------------------------------------------------------
version=$(project_version)
[[ $("$root/bin/tessora-pack" --version) == "tessora-pack $version" ]] || fail "tessora-pack --version"
[[ $("$root/bin/tessora-open" --version) == "tessora-open $version" ]] || fail "tessora-open --version"
/usr/bin/convert -size 200x150 gradient:blue-white "$work/picture.jpg"
# packs_with_installed_player BIN PLAYER [--windows]: BIN/tessora-pack without --player makes a
# puzzle of PLAYER, the picture and the trailer (for Windows named with .exe added).
packs_with_installed_player() {
  local bin=$1 player=$2 out="$work/puzzle-$RANDOM"
  "$bin/tessora-pack" ${3:-} --picture "$work/picture.jpg" --output "$out" >"$work/pack.log" 2>&1 ||
    { cat "$work/pack.log" >&2; fail "$bin/tessora-pack ${3:-} without --player failed"; }
  if [[ ${3:-} == --windows ]]; then
    [[ ! -e "$out" && -f "$out.exe" ]] || fail "tessora-pack --windows did not name its puzzle $out.exe"
    out="$out.exe"
    [[ $(head -c 2 "$out") == MZ ]] || fail "$out is not a Windows program"
  fi
  cmp -s -n "$(stat -c %s "$player")" "$player" "$out" || fail "$out does not begin with $player"
  [[ $(stat -c %s "$out") -eq $(($(stat -c %s "$player") + $(stat -c %s "$work/picture.jpg") + 544)) ]] ||
    fail "$out is not the player, the picture and the trailer"
}
packs_with_installed_player "$root/bin" "$root/libexec/tessora/tessora"
packs_with_installed_player "$root/bin" "$root/libexec/tessora/tessora.exe" --windows
windows_player=$(sed -n 's/^TESSORA_WINDOWS_PLAYER:FILEPATH=//p' "$build_dir/CMakeCache.txt")
cmp -s "$windows_player" "$root/libexec/tessora/tessora.exe" ||
  fail "the installed Windows player is not $windows_player"
# The build tree's packer finds the build tree's players.
packs_with_installed_player "$(dirname "$packer")" "$player"
packs_with_installed_player "$(dirname "$packer")" "$windows_player" --windows

# Another prefix, installed there directly.
other="$work/opt/tessora"
cmake --install "$build_dir" --prefix "$other" >"$work/install-other.log" 2>&1 ||
  { cat "$work/install-other.log" >&2; fail "cmake --install --prefix $other failed"; }
actual=$(cd "$other" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[[ "$actual" == "$expected" ]] || fail "the files below --prefix $other differ from the table"
packs_with_installed_player "$other/bin" "$other/libexec/tessora/tessora"
packs_with_installed_player "$other/bin" "$other/libexec/tessora/tessora.exe" --windows
# Without the Windows player: a clear message, no puzzle.
rm "$other/libexec/tessora/tessora.exe"
status=0
LANGUAGE= LC_ALL=C.UTF-8 "$other/bin/tessora-pack" --windows --picture "$work/picture.jpg" \
  --output "$work/no-player" >"$work/pack.log" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "tessora-pack --windows without its player ended with status $status"
grep -q "the Windows player tessora.exe was not found" "$work/pack.log" ||
  fail "tessora-pack --windows without its player said: $(cat "$work/pack.log")"
[[ ! -e "$work/no-player.exe" && ! -e "$work/no-player" ]] || fail "a puzzle was written without a player"

echo "PASS"
