#!/usr/bin/env bash
# Unpacks an image of 20,000 small files (0 to 8 KB, nested folders) through the window
# (offscreen, every line into Memo1) and with `hxfkit unpack`, in the same run, and prints
# the time ratio. Then shows that a line on top of Memo1 costs the same in a long log.
set -euo pipefail
build=${1:?usage: window.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
window=$build/hxfkit/bench/hxfkit_window_bench
make_tree=$build/hxfkit/bench/hxfkit_make_tree
reps=${BENCH_REPS:-3}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-window-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

"$make_tree" small "$work/in_hxf"
"$hxfkit" repack "$work/fw.hxf" >/dev/null
files=$(find "$work/in_hxf" -type f | wc -l)
lines=$((files + 2))  # a path a file, the end marker's line, the closing line

seconds() { /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1; }
min() { awk "BEGIN{print ($1 < $2 ? $1 : $2)}"; }

cli=999999 win=999999
for ((i = 0; i < reps; i++)); do
    rm -rf "$work/out_hxf"
    sync
    cli=$(min "$cli" "$(seconds "$hxfkit" unpack "$work/fw.hxf")")
    rm -rf "$work/out_hxf"
    sync
    win=$(min "$win" "$(seconds "$window" unpack "$work/fw.hxf" "$lines")")
done
diff -r "$work/in_hxf" "$work/out_hxf" >/dev/null || { echo "unpacked tree differs" >&2; exit 1; }

printf 'unpack %d files: window %.2fs  hxfkit unpack %.2fs  ratio %.2f (goal <= 1.5)\n' \
    "$files" "$win" "$cli" "$(awk "BEGIN{print ($cli > 0 ? $win / $cli : 0)}")"
"$window" log 100000
