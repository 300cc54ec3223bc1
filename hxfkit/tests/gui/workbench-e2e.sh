#!/usr/bin/env bash
# hxfkit open on a virtual X display, driven with xdotool: the workbench window appears with
# the image's name in its title, takes Ctrl+F and a typed name, Escape, then Ctrl+W closes it
# and the program ends. Opening writes nothing: no out_hxf, not a byte of the image changed.
#   workbench-e2e.sh HXFKIT    (hxfkit-window beside it, as a build has it)
set -euo pipefail

readonly kBound=60  # seconds for each awaited window or ending
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "workbench-e2e: $*" >&2
    exit 1
}

le32() {
    printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))
}
# Three entries, one in a folder, and the end marker.
makeImage() {
    local name data
    head -c 64 /dev/zero
    for entry in 'boot.bin=boot' 'fonts\font.bin=font' 'readme.txt=hello'; do
        name=${entry%%=*} data=${entry#*=}
        printf "$(le32 ${#name})%s $(le32 ${#data})%s" "$name" "$data"
    done
    head -c 4 /dev/zero
}

# Polls COMMAND every 0.2 s until it succeeds, at most kBound seconds; then fails naming WHAT.
await() {
    local what=$1 i
    shift
    for ((i = 0; i < kBound * 5; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    fail "$what did not happen within ${kBound} s$(errors)"
}
errors() { [ -s "$work/errors" ] && printf ':\n%s' "$(cat "$work/errors")"; }
findWindow() {
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ]
}
ended() { ! kill -0 "$pid" 2>/dev/null; }

run() {
    work=$(mktemp -d)
    trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
    makeImage >"$work/fw.hxf"
    local before
    before=$(sha256sum <"$work/fw.hxf")
    # On the display, whatever platform the caller asked Qt for (the tests ask for offscreen).
    (cd "$work" && QT_QPA_PLATFORM=xcb LSAN_OPTIONS="suppressions=$here/xcb-leaks.supp" exec "$hxfkit" open fw.hxf </dev/null >/dev/null 2>"$work/errors") &
    pid=$!
    await 'the window "fw.hxf - hxfkit"' findWindow 'fw.hxf - hxfkit'
    xdotool windowfocus --sync "$found" 2>/dev/null || true
    xdotool key ctrl+f
    xdotool type --delay 20 font
    xdotool key Return Escape
    ! ended || fail "the workbench ended after Ctrl+F and a name$(errors)"
    xdotool key ctrl+w
    await 'the end of hxfkit open after Ctrl+W' ended
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "hxfkit open ended with status $status$(errors)"
    [ ! -e "$work/out_hxf" ] || fail "opening the image made out_hxf"
    [ "$(sha256sum <"$work/fw.hxf")" = "$before" ] || fail "opening the image changed it"
    echo "workbench-e2e: opened fw.hxf, found a name, closed with Ctrl+W; nothing written"
}

if [ "${1:-}" = --inside ]; then
    hxfkit=$2
    run
    exit
fi
[ $# -eq 1 ] || fail "usage: workbench-e2e.sh HXFKIT"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$(realpath "$1")"
