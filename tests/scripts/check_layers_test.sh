#!/usr/bin/env bash
# scripts/check-layers passes a tree whose includes go down the stack and fails one whose
# includes go up or sideways, or whose core includes a toolkit header or, outside the platform
# layer's *_posix.cpp and *_win32.cpp files, a header of the operating system.
set -euo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_tree() {  # make_tree DIR: a small tree with every include allowed
  mkdir -p "$1/src/platform" "$1/src/puzzle" "$1/src/play" "$1/src/game" "$1/src/qt/app" \
    "$1/src/qt/media" "$1/src/win32"
  echo '#include <vector>' >"$1/src/platform/a.h"
  printf '#include <unistd.h>\n#include <sys/stat.h>\n' >"$1/src/platform/a_posix.cpp"
  echo '#include <windows.h>' >"$1/src/platform/a_win32.cpp"
  echo '#include "platform/a.h"' >"$1/src/puzzle/b.h"
  printf '#include "puzzle/b.h"\n#include "play/c.h"\n' >"$1/src/play/c.cpp"
  echo '#include "play/c.h"' >"$1/src/game/d.cpp"
  printf '#include <QWidget>\n#include "game/puzzle_game.h"\n#include "platform/a.h"\n' \
    >"$1/src/qt/app/e.cpp"
  echo '#include "platform/a.h"' >"$1/src/qt/media/m.h"
  printf '#include "qt/media/m.h"\n' >>"$1/src/qt/app/e.cpp"
  printf '#include <windows.h>\n#include "game/menu_table.h"\n' >"$1/src/win32/w.cpp"
}

fail=0
make_tree "$work/good"
if ! "$check" "$work/good" 2>"$work/out"; then
  echo "a tree with every include allowed was refused:"; cat "$work/out"; fail=1
fi

while IFS='|' read -r name file line; do
  dir="$work/$name"
  make_tree "$dir"
  echo "$line" >>"$dir/src/$file"
  if "$check" "$dir" 2>"$work/out"; then
    echo "$name: passed, should fail"; fail=1
  elif ! grep -q "src/$file" "$work/out"; then
    echo "$name: the message does not name src/$file:"; cat "$work/out"; fail=1
  fi
done <<'CASES'
upward|play/c.cpp|#include "game/d.h"
sideways|puzzle/b.h|#include "package/p.h"
core toolkit|game/d.cpp|#include <QString>
core sdl|play/c.cpp|#include <SDL2/SDL_mixer.h>
platform upward|platform/a.h|#include "play/c.h"
front end play|qt/app/e.cpp|#include "play/drag.h"
front end puzzle|qt/app/e.cpp|#include "puzzle/puzzle.h"
front end package|qt/app/e.cpp|#include "package/package.h"
front end game inside|qt/app/e.cpp|#include "game/board_state.h"
qt layer upward|qt/media/m.h|#include "qt/app/e.h"
win32 includes qt|win32/w.cpp|#include "qt/media/m.h"
win32 game inside|win32/w.cpp|#include "play/drag.h"
qt includes win32|qt/app/e.cpp|#include "win32/w.h"
unistd in game|game/d.cpp|#include <unistd.h>
fcntl in puzzle|puzzle/b.h|#include <fcntl.h>
sys in play|play/c.cpp|#include <sys/mman.h>
windows in puzzle|puzzle/b.h|#include <Windows.h>
system header in a portable platform file|platform/a.h|#include <sys/stat.h>
CASES

# Two units of one layer that include each other.
make_tree "$work/circle"
echo '#include "play/f.h"' >>"$work/circle/src/play/c.cpp"
echo '#include "play/c.h"' >"$work/circle/src/play/f.cpp"
if "$check" "$work/circle" 2>"$work/out"; then
  echo "include circle: passed, should fail"; fail=1
elif ! grep -q "src/play/.*c -> f\|src/play/.*f -> c" "$work/out"; then
  echo "include circle: the message does not name the circle:"; cat "$work/out"; fail=1
fi

# A folder that is no layer at all.
make_tree "$work/unknown"
mkdir -p "$work/unknown/src/extra" "$work/unknown/src/qt/extra"
echo '#include "platform/a.h"' >"$work/unknown/src/extra/f.cpp"
if "$check" "$work/unknown" 2>"$work/out"; then echo "unknown folder: passed, should fail"; fail=1; fi
for folder in src/extra src/qt/extra; do
  grep -q "$folder/" "$work/out" || { echo "unknown folder: $folder not named"; fail=1; }
done

exit $fail
