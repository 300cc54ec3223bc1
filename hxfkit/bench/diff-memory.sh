#!/usr/bin/env bash
# Peak memory of diff on two images of 2,000,000 entries each, which differ in every
# 1,000th entry's data and every 10,000th name. diff keeps 24 bytes an entry and streams
# what it finds. Goal: a peak of at most 100 MiB.
set -euo pipefail
build=${1:?usage: diff-memory.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
make_image=$build/hxfkit/bench/hxfkit_make_image
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$make_image" many "$work/1.hxf"
"$make_image" many2 "$work/2.hxf"
# diff exits 1: the images differ.
/usr/bin/time -v "$hxfkit" diff "$work/1.hxf" "$work/2.hxf" >"$work/out" 2>"$work/time" || true
tail -n 1 "$work/out"
kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time")
goal_kib=$((100 * 1024))
verdict=$([ "$kib" -le "$goal_kib" ] && echo ok || echo OVER)
mib=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
printf 'diff of two images of 2,000,000 entries (%d MiB each): %s, peak %d KiB = %s MiB (goal <= %d KiB) %s\n' \
    $(($(stat -c %s "$work/1.hxf") / 1048576)) "$seconds" "$kib" "$mib" \
    "$goal_kib" "$verdict"
[ "$verdict" = ok ]
