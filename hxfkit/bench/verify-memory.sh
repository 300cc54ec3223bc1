#!/usr/bin/env bash
# Peak memory of verify on an image of 200,000 entries, each below a chain of 190 folders of
# its own (about 80 MB): verify follows at most 2,000,000 folders and files and still gives
# its verdict. Goal: a verdict (exit 0 or 1) with a peak below 64 MiB. With a Windows build
# beside this one and wine, the verdict under wine too.
set -euo pipefail
build=${1:?usage: verify-memory.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
make_image=$build/hxfkit/bench/hxfkit_make_image
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$make_image" chains "$work/deep.hxf"
code=0
/usr/bin/time -v "$hxfkit" verify "$work/deep.hxf" >"$work/out" 2>"$work/time" || code=$?
kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time")
goal_kib=$((64 * 1024))
verdict=$([ "$kib" -lt "$goal_kib" ] && [ "$code" -le 1 ] && grep -q 'the rest was not checked' "$work/out" &&
    echo ok || echo OVER)
printf 'verify of 200,000 deep entries (%d MB): exit %d in %s, peak %d KiB (goal < %d KiB) %s\n' \
    $(($(stat -c %s "$work/deep.hxf") / 1000000)) "$code" "$seconds" "$kib" "$goal_kib" "$verdict"
status=0
[ "$verdict" = ok ] || status=1

exe=$(dirname "$build")/windows/hxfkit/hxfkit.exe
if [ -x "$exe" ] && command -v wine >/dev/null; then
    code=0
    wine "$exe" verify "$(winepath -w "$work/deep.hxf")" >"$work/wine-out" 2>/dev/null || code=$?
    verdict=$([ "$code" -le 1 ] && grep -q 'the rest was not checked' "$work/wine-out" && echo ok || echo FAILED)
    printf 'the same under wine: exit %d %s\n' "$code" "$verdict"
    [ "$verdict" = ok ] || status=1
else
    echo "under wine: skipped (no Windows build in $(dirname "$build")/windows, or no wine)"
fi
exit "$status"
