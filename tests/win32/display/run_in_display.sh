#!/usr/bin/env bash
# Runs a Windows program under wine inside its own X server (Xvfb) with a window manager
# (openbox), in a fresh wine prefix that is removed afterwards.
#   run_in_display.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
if [[ -z "${TESSORA_IN_XVFB:-}" ]]; then
  for tool in Xvfb xprop openbox wine wineboot wineserver; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
  export TESSORA_IN_XVFB=1
  # 1280 x 800 logical pixels at any density (TESSORA_DPI below).
  size=1280x800
  [[ "${TESSORA_DPI:-96}" == 192 ]] && size=2560x1600
  exec "$(dirname "$(realpath "$0")")/../../e2e/in-xvfb" "$size" "$0" "$@"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tessora-wine-x.XXXXXX")
wm_pid=""
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  if [[ -n "$wm_pid" ]]; then kill "$wm_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree=;mshtml='

openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
deadline=$((SECONDS + 20))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; do
  ((SECONDS < deadline)) || { echo "FAIL: openbox did not start" >&2; exit 1; }
  sleep 0.1
done
# Under a heavy load wineboot has been seen to fail once; a second start completes the prefix.
wineboot -i >"$work/wineboot.log" 2>&1 || wineboot -i >/dev/null 2>&1
# TESSORA_DPI: the screen's dots per inch for the programs of the prefix (96 without).
if [[ -n "${TESSORA_DPI:-}" ]]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TESSORA_DPI" /f \
    >"$work/reg.log" 2>&1 || { cat "$work/reg.log" >&2; exit 1; }
  wineserver -w
fi
wine "$@"
