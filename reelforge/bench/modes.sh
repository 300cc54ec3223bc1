#!/usr/bin/env bash
# Times reelforge --fit and --extract against ffmpeg doing the same work, in one run:
#   --fit of 300 PNG pictures of 640 x 480 against ffmpeg scaling and padding them to
#   320 x 240 RGB565 (goal: at most 1.0 x ffmpeg's time);
#   --extract of those 300 frames to PNG files against ffmpeg writing the same raw RGB565
#   frames as PNG files (goal: at most 1.5 x).
# ffmpeg runs with its default threads. Skips with a message when ffmpeg is missing.
# Usage: reelforge/bench/modes.sh BUILD_DIR   (an absolute Release build folder)
set -euo pipefail
export LC_ALL=C

build=${1:?usage: $0 BUILD_DIR}
reelforge=$build/reelforge/reelforge
frames=300
rounds=5
fit_goal=1.0
extract_goal=1.5

[ -x "$reelforge" ] || { echo "bench: $reelforge is missing (a release build)" >&2; exit 1; }
if ! command -v ffmpeg >/dev/null; then
    echo "bench: ffmpeg is not installed (make deps); --fit and --extract not measured"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/png" "$work/ours" "$work/theirs"

ffmpeg -v error -f lavfi -i "testsrc2=size=640x480:rate=25" -frames:v "$frames" \
    "$work/png/%03d.png"
pictures=("$work"/png/[0-9][0-9][0-9].png)

fit_ours() { "$reelforge" --fit "$work/out.ani" "${pictures[@]}" >/dev/null; }
fit_theirs() {
    ffmpeg -v error -y -i "$work/png/%03d.png" \
        -vf 'scale=320:240:force_original_aspect_ratio=decrease,pad=320:240:(ow-iw)/2:(oh-ih)/2' \
        -pix_fmt rgb565le -f rawvideo "$work/out.raw"
}
extract_ours() { "$reelforge" --extract "$work/out.ani" "$work/ours"; }
extract_theirs() {
    ffmpeg -v error -y -f rawvideo -pix_fmt rgb565le -s 320x240 -i "$work/out.raw" \
        "$work/theirs/%04d.png"
}

seconds() {
    local start=$EPOCHREALTIME
    "$@"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# compare NAME GOAL OURS THEIRS: rounds alternate, so drift in the machine's speed hits both.
compare() {
    local name=$1 goal=$2 ours=() theirs=()
    "$3"
    "$4"
    for ((i = 0; i < rounds; ++i)); do
        ours+=("$(seconds "$3")")
        theirs+=("$(seconds "$4")")
    done
    local t_ours t_theirs ratio verdict
    t_ours=$(printf '%s\n' "${ours[@]}" | median)
    t_theirs=$(printf '%s\n' "${theirs[@]}" | median)
    ratio=$(awk -v a="$t_ours" -v b="$t_theirs" 'BEGIN { print a / b }')
    verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "NOT met" }')
    printf '%s, %d frames: reelforge %.3f s, ffmpeg %.3f s (medians of %d)\n' \
        "$name" "$frames" "$t_ours" "$t_theirs" "$rounds"
    printf '%s ratio reelforge / ffmpeg: %.2f (goal: at most %.2f, %s)\n' \
        "$name" "$ratio" "$goal" "$verdict"
}

compare --fit "$fit_goal" fit_ours fit_theirs
expected=$((32 + 153616 * frames))
actual=$(stat -c %s "$work/out.ani")
[ "$actual" -eq "$expected" ] || { echo "bench: out.ani is $actual bytes, not $expected" >&2; exit 1; }
compare --extract "$extract_goal" extract_ours extract_theirs
count=$(find "$work/ours" -name 'frame_*.png' | wc -l)
[ "$count" -eq "$frames" ] || { echo "bench: --extract wrote $count frames" >&2; exit 1; }

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
if [ -x /usr/bin/time ]; then
    printf 'reelforge peak memory: --fit %d KiB, --extract %d KiB (%d frames)\n' \
        "$(peak "$reelforge" --fit "$work/out.ani" "${pictures[@]}")" \
        "$(peak "$reelforge" --extract "$work/out.ani" "$work/ours")" "$frames"
fi
