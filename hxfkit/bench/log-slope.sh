#!/usr/bin/env bash
# The Win32 window's log under wine: the memory a line takes, from 10,000 to 20,000 lines fed
# through the window with no job. It needs the Windows build (build/windows) and wine; the
# Linux build is not used. Real Windows' figure is on DEVELOPING.md's manual check list.
set -euo pipefail
build=${1:?usage: log-slope.sh BUILD_DIR}
program=$(dirname "$build")/windows/hxfkit/tests/win32/hxfkit_log_slope.exe
if [ ! -x "$program" ] || ! command -v wine >/dev/null; then
    echo "skipped: no Windows build in $(dirname "$build")/windows, or no wine"
    exit 0
fi
export WINEDEBUG=-all
xvfb-run -a wine "$program" 10000 20000
