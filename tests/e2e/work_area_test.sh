#!/usr/bin/env bash
# The main window and the desktop's work area. In this test's X server a stand-in (the X probe)
# says that a window manager runs, as one does, with a work area or none, and manages nothing:
# - a work area told: the main window covers it exactly;
# - none told, or an empty one: the player leaves the fitting to the manager, which maximises a
#   window; one that keeps the window as it was made leaves it whole on the screen, and the
#   first game, dealt once the player has waited for the manager, is dealt for the board it has;
# - the manager gone (its check window with it, the root window's property left behind): as
#   without a window manager, the window covers the screen exactly.
# In each case the status bar shows its text at the bottom of the window, on the screen, and the
# first game is dealt for the board that shows: with the pieces strewn at random, none reaches
# into the last rows above the status bar (a game dealt for a taller board has pieces there), and
# some lie in the rows just above those (a game dealt for a smaller board has none there).
# Usage: work_area_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
probe=${TESSORA_XPROBE:-}
[[ -n "$probe" ]] || fail "TESSORA_XPROBE is not set (the X probe of the build)"

back=ff00ff
/usr/bin/convert -size 800x600 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/large.bmp" ||
  fail "could not make the picture"
pack "$work/scattered" --picture "$work/large.bmp" --size 3 --arrange 2 --ghost off --color $back

manager_pid=""
stop_manager() {
  if [[ -n "$manager_pid" ]]; then kill "$manager_pid" 2>/dev/null || true; wait "$manager_pid" 2>/dev/null || true; fi
  manager_pid=""
}
trap 'stop_manager; e2e_cleanup' EXIT
# start_manager [X Y WIDTH HEIGHT]: the stand-in window manager, with that work area or none.
start_manager() {
  "$probe" manager "$@" >"$work/manager.out" 2>&1 &
  manager_pid=$!
  manager_ready() { grep -q '^ready$' "$work/manager.out"; }
  wait_until 10 "the stand-in window manager" manager_ready
}

# CASE:WHERE: the manager's work area (none, or "gone" for a manager that has gone), and where
# the main window must lie: "exactly X Y WIDTH HEIGHT" or "whole" on the screen.
for case in "told 0 40 1280 720:exactly 0 40 1280 720" "none:whole" "empty 0 0 0 0:whole" \
  "gone:exactly 0 0 1280 800"; do
  read -r label area <<<"${case%%:*}"
  where=${case#*:}
  case $label in
    gone) start_manager && stop_manager ;;
    none) start_manager ;;
    *) read -r -a values <<<"$area" && start_manager "${values[@]}" ;;
  esac
  start_app "$work/scattered"
  placed() {
    local id
    id=$(main_window) || return 1
    read -r wx wy ww wh _ <<<"$(geometry "$id")"
    if [[ $where == whole ]]; then
      ((wx >= 0 && wy >= 0 && wx + ww <= 1280 && wy + wh <= 800))
    else
      [[ "exactly $wx $wy $ww $wh" == "$where" ]]
    fi
  }
  wait_until 20 "the main window placed $where ($label)" placed
  start_game
  # The board: from its first row to the status bar's, in a column near its right edge.
  dealt_here() {
    shot "area-$label"
    placed || return 1
    top=$(px "area-$label" first-row $back $((wx + ww - 10)) "$wy")
    [[ $top =~ ^[0-9]+$ ]] || return 1
    read -r _ bottom <<<"$(px "area-$label" first-other $back $((wx + ww - 10)) "$top" 0 1)"
    [[ $bottom =~ ^[0-9]+$ ]] && ((bottom < wy + wh)) &&
      (($(px "area-$label" count-other $back "$wx" "$top" "$ww" $((bottom - top)) 40 2) > 20000))
  }
  wait_until 30 "the game dealt ($label)" dealt_here
  (($(px "area-$label" count-dark $((wx + 2)) "$bottom" 396 20) > 40)) ||
    fail "no status bar text below the board ($label)"
  below=$(px "area-$label" count-other $back $((wx + 8)) $((bottom - 8)) $((ww - 16)) 8 40 1)
  ((below == 0)) || fail "pieces reach the board's last rows above the status bar ($below pixels): dealt for a taller board ($label)"
  above=$(px "area-$label" count-other $back $((wx + 8)) $((bottom - 68)) $((ww - 16)) 60 40 1)
  ((above > 0)) || fail "no piece in the 60 rows above the board's last ones: dealt for a smaller board ($label)"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  stop_manager
done

echo "PASS: work area"
