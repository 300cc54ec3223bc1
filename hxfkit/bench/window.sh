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
lines=$((files + 3))  # a path a file, the end marker's line, the count line, the closing line

seconds() { /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1; }
min() { awk "BEGIN{print ($1 < $2 ? $1 : $2)}"; }

# The window's figure is its job, from the click to the job's end, as the program itself
# measures it; starting the window and freeing its log at the end are left out, as the
# user waits for neither. Its whole process time is printed beside it.
cli=999999 win=999999 winproc=999999
for ((i = 0; i < reps; i++)); do
    rm -rf "$work/out_hxf"
    sync
    cli=$(min "$cli" "$(seconds "$hxfkit" unpack "$work/fw.hxf")")
    rm -rf "$work/out_hxf"
    sync
    out=$(/usr/bin/time -f 'process %e' "$window" unpack "$work/fw.hxf" "$lines" 2>&1) ||
        { echo "$out" >&2; exit 1; }
    job=$(sed -n 's/^window unpack: \([0-9.]*\) s.*/\1/p' <<<"$out")
    proc=$(sed -n 's/^process \([0-9.]*\)$/\1/p' <<<"$out")
    [ -n "$job" ] && [ -n "$proc" ] || { echo "$out" >&2; exit 1; }
    win=$(min "$win" "$job")
    winproc=$(min "$winproc" "$proc")
done
diff -r "$work/in_hxf" "$work/out_hxf" >/dev/null || { echo "unpacked tree differs" >&2; exit 1; }

printf 'unpack %d files: window %.2fs (whole process %.2fs)  hxfkit unpack %.2fs  ratio %.2f (goal <= 1.5)\n' \
    "$files" "$win" "$winproc" "$cli" "$(awk "BEGIN{print ($cli > 0 ? $win / $cli : 0)}")"
"$window" log 100000
