#!/usr/bin/env bash
# Drives the hxfkit window as a user does, on an X display with xdotool: a mouse click on
# "Unpack HXF", an image's path typed into the real open dialog, out_hxf awaited, the log saved
# through its context menu ("Save log as…" and the real save dialog) and compared line by line,
# then "RePack HXF" through the real save dialog and the new image compared byte for byte with
# the one the command line makes of the same folder; last an unpack over an edited file,
# whose question is answered with Escape: nothing is written.
#   window-e2e.sh qt WINDOW HXFKIT    the Qt window program, on a virtual display of its own
#   window-e2e.sh wine WINDOW HXFKIT CLIENT_ORIGIN
#                                     the Win32 one (hxfkit-window.exe) under wine, on the
#                                     display, prefix and wine server of tools/run-windows-tests;
#                                     CLIENT_ORIGIN prints where the window's client area begins
# HXFKIT is the command line of the same build, which makes the reference image.
# Every wait is a poll with a bound; what did not appear is named when it runs out.
set -euo pipefail

readonly kCaption='HXF打包处理程序'
readonly kBound=60  # seconds for each awaited window, file or line
# Client-area places of the controls, as the window lays them out at 96 dpi.
readonly kUnpackButton='64 17'  # centre of Button1 (16,5 97x25)
readonly kRepackButton='168 17' # centre of Button2 (120,5 97x25)
readonly kLogPoint='164 236'    # inside Memo1 (16,32 297x409)

fail() {
    echo "window-e2e: $*" >&2
    exit 1
}

# Polls COMMAND every 0.2 s until it succeeds, at most SECONDS; false when it never did.
poll() {
    local seconds=$1 i
    shift
    for ((i = 0; i < seconds * 5; i++)); do
        "$@" && return 0
        windowAlive || fail "the window program ended$(windowErrors)"
        sleep 0.2
    done
    return 1
}

# Polls COMMAND until it succeeds, at most kBound seconds; then fails naming WHAT.
await() {
    local what=$1
    shift
    poll "$kBound" "$@" || fail "$what did not appear within ${kBound} s"
}

windowAlive() { kill -0 "$window_pid" 2>/dev/null; }
windowErrors() { [ -s "$work/window-errors" ] && printf ':\n%s' "$(cat "$work/window-errors")"; }

# The one visible X window named exactly NAME, into $found.
findWindow() {
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ]
}

# A path as the window program takes it: as it is for the Qt window, the drive Z: (wine's
# view of /) and backslashes for the Win32 one.
nativePath() {
    if [ "$mode" = wine ]; then
        local path=${1//\//\\}
        printf 'Z:%s' "$path"
    else
        printf '%s' "$1"
    fi
}

# The command line of the same build.
hxfkit() {
    if [ "$mode" = wine ]; then
        wine "$hxfkit_program" "$@" </dev/null
    else
        "$hxfkit_program" "$@" </dev/null
    fi
}

startWindow() {
    if [ "$mode" = wine ]; then
        wine "$window_program" </dev/null >/dev/null 2>"$work/window-errors" &
    else
        QT_QPA_PLATFORM=xcb "$window_program" </dev/null >/dev/null \
            2>"$work/window-errors" &
    fi
    window_pid=$!
}

stopWindow() {
    if [ -n "${window_pid:-}" ] && windowAlive; then
        kill "$window_pid" 2>/dev/null || true
        wait "$window_pid" 2>/dev/null || true
    fi
}

# Clicks mouse BUTTON at the client point "X Y" of the main window.
clickAt() {
    local point=($1) button=$2
    xdotool mousemove $((client_x + point[0])) $((client_y + point[1])) click "$button"
}

# In the dialog named TITLE, once it shows, types PATH into its file-name field (which has the
# focus when the dialog opens) and confirms with Enter. With no window manager, the keyboard
# follows the pointer unless a window takes the focus, so the dialog is given it first. A
# dialog that is still being set up on a busy machine can lose keys: while it stays open, the
# field's text is selected (End, Shift+Home) and typed again.
chooseInDialog() {
    local title=$1 path=$2 try
    await "the dialog \"$title\"" findWindow "$title"
    for ((try = 0; try < 3; try++)); do
        xdotool windowfocus "$found" 2>/dev/null || true
        xdotool key End shift+Home
        xdotool type --delay 10 "$(nativePath "$path")"
        xdotool key Return
        poll 10 dialogClosed "$title" && return 0
    done
    fail "the dialog \"$title\" did not take the path $path"
}
dialogClosed() { ! findWindow "$1"; }
# A question box: a visible window under the window's caption that is not the main window,
# into $found.
findQuestion() {
    found=$( { xdotool search --onlyvisible --name "^$kCaption\$" 2>/dev/null || true; } |
        grep -vx "$main" | head -n 1)
    [ -n "$found" ]
}
questionGone() { ! findQuestion; }

# Saves the log into FILE through the log's context menu, whose last item is "Save log as…".
# A click or a key that comes while a window is still being mapped can be lost on a busy
# machine, so a menu or a dialog that does not come is closed with Escape and asked for again.
saveLogAs() {
    local file=$1 try
    for ((try = 0; try < 3; try++)); do
        windows_before_menu=$(visibleWindows)
        clickAt "$kLogPoint" 3
        if poll 10 menuShown; then
            clickLastMenuItem
            if poll 10 findWindow 'Save As'; then
                chooseInDialog 'Save As' "$file"
                return 0
            fi
        fi
        xdotool key Escape
    done
    fail "the log's context menu never led to the dialog \"Save As\""
}
# The visible windows, one id a line, sorted. A search that meets a window going away fails;
# what it found until then is taken.
visibleWindows() { { xdotool search --onlyvisible --name '' 2>/dev/null || true; } | sort; }
# A menu is a window without a name beside the main window: a visible window that was not
# there before the click (windows of earlier steps may have gone meanwhile), into $menu.
menuShown() {
    menu=$(comm -13 <(printf '%s\n' "$windows_before_menu") <(visibleWindows) | head -n 1)
    [ -n "$menu" ]
}
# Clicks the last item of $menu, a few pixels above its lower edge.
clickLastMenuItem() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$menu" 2>/dev/null) || return 0  # gone again
    eval "$geometry"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 8)) click 1
}

# The saved log without line-end carriage returns (a Windows text file may have them).
logLines() { tr -d '\r' <"$1"; }

# The log saved into FILE holds LAST_LINE (the job's last line) once the job has ended; until
# then it is saved again.
saveLogWhenHolds() {
    local file=$1 last=$2 round
    for ((round = 0; round < 3; round++)); do
        rm -f "$file"
        saveLogAs "$file"
        await "the saved log $file" test -s "$file"
        logLines "$file" | grep -qxF -- "$last" && return 0
    done
    fail "the log never showed \"$last\"; it holds:$(printf '\n%s' "$(logLines "$file")")"
}

le32() { # a number as the printf escapes of its four little-endian bytes
    printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))
}
# An image of three entries (the middle name leads out of out_hxf) and the end marker.
makeImage() {
    local name data
    head -c 64 /dev/zero
    for entry in 'boot.bin=boot' '..\escape.bin=x' 'fonts\font.bin=font'; do
        name=${entry%%=*} data=${entry#*=}
        printf "$(le32 ${#name})%s $(le32 ${#data})%s" "$name" "$data"
    done
    head -c 4 /dev/zero
}

run() {
    work=$(mktemp -d)
    trap 'stopWindow; rm -rf "$work"' EXIT
    mkdir "$work/firmware"
    local image=$work/firmware/update.hxf out=$work/firmware/out_hxf
    makeImage >"$image"

    startWindow
    await "the window \"$kCaption\"" findWindow "$kCaption"
    main=$found
    # With no window manager the Qt window has no frame: its X window is the client area.
    # Wine draws the frame of a window it does not leave to a manager itself, inside the X
    # window; the window itself says where its client area begins.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    client_x=$X client_y=$Y
    if [ "$mode" = wine ]; then
        read -r client_x client_y < <(wine "$client_origin_program" </dev/null | tr -d "\r") ||
            fail "the window's client area could not be found"
    fi
    echo "window-e2e: the window is at ${X},${Y}, ${WIDTH}x${HEIGHT}; its client area at ${client_x},${client_y}"

    # Unpack through the open dialog.
    clickAt "$kUnpackButton" 1
    chooseInDialog Open "$image"
    await "$out/boot.bin and $out/fonts/font.bin" \
        test -f "$out/boot.bin" -a -f "$out/fonts/font.bin"
    [ "$(cat "$out/boot.bin")$(cat "$out/fonts/font.bin")" = bootfont ] ||
        fail "out_hxf's files do not hold the entries' data"
    [ ! -e "$work/firmware/escape.bin" ] || fail "the unsafe name was written outside out_hxf"

    # The log, newest line first, as "Save log as…" writes it.
    saveLogWhenHolds "$work/unpack-log.txt" '解包完成'
    local sep=/
    [ "$mode" = wine ] && sep='\'
    local nativeOut
    nativeOut=$(nativePath "$out")
    cat >"$work/unpack-expected.txt" <<EOF
解包完成
共写入2个文件,跳过1个
文件名长度不对
${nativeOut}${sep}fonts${sep}font.bin
文件名不安全,已跳过:..\\escape.bin
${nativeOut}${sep}boot.bin
映像头不是HXF映像头,缺少WADF0100200801291107:$(nativePath "$image")
EOF
    diff -u "$work/unpack-expected.txt" <(logLines "$work/unpack-log.txt") ||
        fail "the unpack's log differs from the expected lines"

    # RePack through the save dialog: new.hxf from the in_hxf beside it, compared with the
    # command line's image of the same files.
    mkdir "$work/repacked" "$work/reference"
    cp -r "$out" "$work/repacked/in_hxf"
    cp -r "$out" "$work/reference/in_hxf"
    hxfkit repack "$(nativePath "$work/reference/new.hxf")" >"$work/reference-lines.txt" ||
        fail "the command line could not repack the reference image"
    clickAt "$kRepackButton" 1
    chooseInDialog 'Save As' "$work/repacked/new.hxf"
    saveLogWhenHolds "$work/repack-log.txt" '文件关闭'
    cmp "$work/reference/new.hxf" "$work/repacked/new.hxf" ||
        fail "the window's new image differs from the command line's"
    # The repack's lines stand above the unpack's: the command line's, newest first, with the
    # window's target.
    local reference repacked lines
    reference=$(nativePath "$work/reference/new.hxf")
    repacked=$(nativePath "$work/repacked/new.hxf")
    lines=$(tr -d '\r' <"$work/reference-lines.txt" | awk '{ l[NR] = $0 } END { for (i = NR; i > 0; i--) print l[i] }')
    {
        printf '%s\n' "${lines//"$reference"/"$repacked"}"
        cat "$work/unpack-expected.txt"
    } >"$work/repack-expected.txt"
    diff -u "$work/repack-expected.txt" <(logLines "$work/repack-log.txt") ||
        fail "the repack's log differs from the expected lines"

    # Unpack again over an edit: the window asks first, and Escape (its last answer) cancels.
    printf 'edited' >"$out/boot.bin"
    clickAt "$kUnpackButton" 1
    chooseInDialog Open "$image"
    await "the question before the unpack" findQuestion
    local try
    for ((try = 0; try < 3; try++)); do
        xdotool windowfocus "$found" 2>/dev/null || true
        xdotool key Escape
        poll 10 questionGone && break
    done
    questionGone || fail "the question before the unpack did not take Escape"
    saveLogWhenHolds "$work/cancel-log.txt" '已取消,未写入任何文件'
    [ "$(cat "$out/boot.bin")" = edited ] || fail "the cancelled unpack wrote over the edit"
    echo "window-e2e: unpacked, saved the log, repacked and cancelled an unpack over an edit through the $mode window's dialogs"
}

readonly kUsage="usage: window-e2e.sh qt WINDOW_PROGRAM HXFKIT_PROGRAM
       window-e2e.sh wine WINDOW_PROGRAM HXFKIT_PROGRAM CLIENT_ORIGIN_PROGRAM"
if [ "${1:-}" = --inside ]; then
    shift
    mode=$1 window_program=$2 hxfkit_program=$3
    run
    exit
fi
[ $# -eq 3 ] || { [ $# -eq 4 ] && [ "$1" = wine ]; } || fail "$kUsage"
mode=$1 window_program=$(realpath "$2") hxfkit_program=$(realpath "$3")
if [ $# -eq 4 ]; then client_origin_program=$(realpath "$4"); fi
case "$mode" in
    qt)
        # A display of its own, also when the caller has one.
        exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside qt "$window_program" \
            "$hxfkit_program"
        ;;
    wine)
        [ -n "${DISPLAY:-}" ] && [ -n "${WINEPREFIX:-}" ] ||
            fail "the Win32 window needs the display and prefix of tools/run-windows-tests"
        run
        ;;
    *) fail "$kUsage" ;;
esac
