#!/usr/bin/env bash
# Peak memory of unpacking two images of 40,000 entries, above the floor of
# `hxfkit --version` (the same binary doing nothing): a flat one, and one whose every entry
# names a different chain of 195 folders. The chains' first folder is blocked by a file of
# that name, so that every chain fails at its first level and what is measured is the
# bookkeeping, not the disk. Goal: at most 8 MiB above the floor for both.
set -euo pipefail
build=${1:?usage: unpack-memory.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
make_image=$build/hxfkit/bench/hxfkit_make_image
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Peak memory (KiB) and elapsed seconds of one run.
peak() { /usr/bin/time -f '%M %e' "$@" 2>&1 >/dev/null | tail -n 1; }

floor=$(peak "$hxfkit" --version)
floor_kib=${floor% *}
printf 'memory floor (hxfkit --version): %d KiB\n' "$floor_kib"
goal_kib=$((8 * 1024))
status=0
for kind in flat deep; do
    dir=$work/$kind
    mkdir -p "$dir/out_hxf"
    "$make_image" "$kind" "$dir/fw.hxf"
    [ "$kind" = deep ] && : >"$dir/out_hxf/blocked"
    result=$(peak "$hxfkit" unpack "$dir/fw.hxf" || true)
    kib=${result% *}
    above=$((kib - floor_kib))
    verdict=$([ "$above" -le "$goal_kib" ] && echo ok || echo OVER)
    printf '%-4s unpack %6.2fs  image %d KiB  peak +%d KiB (goal <= %d KiB) %s\n' "$kind" \
        "${result#* }" $(($(stat -c %s "$dir/fw.hxf") / 1024)) "$above" "$goal_kib" "$verdict"
    [ "$verdict" = ok ] || status=1
    rm -rf "$dir"
done
exit $status
