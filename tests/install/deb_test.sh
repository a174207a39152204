#!/usr/bin/env bash
# `cpack -G DEB` makes a package that holds exactly the installed files below /usr, depends on
# the libraries the programs link (computed, not written by hand) and on the soundfont, recommends
# the toolkit's Wayland plugin, carries the project's version, and passes lintian without errors
# or warnings.
# Usage: deb_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../e2e/lib.sh"
e2e_init "$@"
source "$(dirname "$(realpath "$0")")/lib.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg") \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
version=$(project_version)
deb="$work/pkg/tessora_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"); made: $(ls "$work/pkg")"

# --- the files --------------------------------------------------------------------------------
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected=$(expected_files ./usr/)
if [[ "$actual" != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the package's files differ from tests/install/expected_files.txt (< expected, > packaged)"
fi
dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -qv '^root/root$' && fail "files not owned by root"

# --- the control fields -----------------------------------------------------------------------
[[ $(dpkg-deb -f "$deb" Package) == tessora ]] || fail "the package is not called tessora"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each library the programs link, as dpkg-shlibdeps names it, with a version.
for library in libc6 libstdc++6 libjpeg62-turbo libqt6core6 libqt6gui6 libqt6widgets6 \
  libsdl2-mixer-2.0-0 libx11-6; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done
[[ "$depends" == *"libqt6widgets6 (>= "* ]] || fail "Depends has no computed version for Qt: $depends"
[[ ", $depends," == *", timgm6mb-soundfont,"* || "$depends" == "timgm6mb-soundfont,"* ]] ||
  fail "Depends lacks the soundfont: $depends"
# A Wayland desktop without Xwayland needs the toolkit's Wayland plugin.
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-wayland* ]] ||
  fail "the package does not recommend qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"

# --- lintian ----------------------------------------------------------------------------------
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reported errors or warnings"; }
grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian reported errors or warnings"

echo "PASS"
