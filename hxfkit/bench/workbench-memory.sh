#!/usr/bin/env bash
# What the workbench's model holds, and the peak memory of opening an image, for images of
# every shape: 2,000,000 entries 1,000 to a folder, 40,000 in one folder, and 40,000 each
# below a chain of 195 folders of its own. Goal: at most 100 bytes an entry held beside the
# bytes of its names, whatever the shape: the same for the deep image as for a flat one.
set -euo pipefail
build=${1:?usage: workbench-memory.sh BUILD_DIR}
make_image=$build/hxfkit/bench/hxfkit_make_image
bench=$build/hxfkit/bench/hxfkit_workbench_bench
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
for kind in many flat deep; do
    "$make_image" "$kind" "$work/$kind.hxf"
    /usr/bin/time -v "$bench" "$work/$kind.hxf" >"$work/out" 2>"$work/time"
    kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
    per=$(sed -n 's/.*, \([0-9.]*\) beside the names).*/\1/p' "$work/out")
    verdict=$(awk -v per="$per" 'BEGIN { print (per <= 100 ? "ok" : "OVER") }')
    printf '%-5s %s; peak %d KiB %s\n' "$kind" "$(cat "$work/out")" "$kib" "$verdict"
    [ "$verdict" = ok ] || status=1
    rm -f "$work/$kind.hxf"
done
exit "$status"
