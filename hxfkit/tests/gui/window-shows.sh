#!/usr/bin/env bash
# hxfkit started without arguments shows its window: the screenshot script starts it on a
# virtual X display and waits until the window's area is drawn, then the picture is checked.
#   window-shows.sh SCREENSHOT_SCRIPT BUILD_DIR
set -euo pipefail
screenshot=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$screenshot" "$build" "$out/window.png"
size=$(identify -format '%wx%h' "$out/window.png")
[ "$size" = 333x550 ] || { echo "window picture is $size, not 333x550" >&2; exit 1; }
# The log (white) and the window's face (grey) are both there: not one flat colour.
colours=$(convert "$out/window.png" -format '%k' info:)
[ "$colours" -ge 3 ] || { echo "window picture has only $colours colours" >&2; exit 1; }
echo "hxfkit showed its window"
