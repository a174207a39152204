# Helpers of the install tests; sourced after tests/e2e/lib.sh and e2e_init, which set work,
# player (build/tessora, so the build tree is its folder) and source_dir.

build_dir=$(dirname "$player")
install_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# The files of expected_files.txt, sorted, each after PREFIX.
expected_files() {
  grep -v '^#' "$install_dir/expected_files.txt" | sed "s|^|$1|" | LC_ALL=C sort
}

# install_to DESTDIR: installs the build tree as a package would, below DESTDIR/usr.
install_to() {
  DESTDIR="$1" cmake --install "$build_dir" --prefix /usr --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
}

# The version of the project, as configured.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt"
}
