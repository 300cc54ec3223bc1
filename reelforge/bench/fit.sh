#!/usr/bin/env bash
# reelforge --fit on camera-like photos (baseline JPEG, quality 90, 4:2:0), all different:
#   its time on 300 photos of 1920 x 1080 against ffmpeg doing the same job, both pinned to
#   the same two cores, medians of 11 alternating rounds (goal: at most 1.0 x ffmpeg's);
#   its peak memory on 300 photos of 1920 x 1080 and on 300 of 4000 x 3000 against the
#   plain command's on 300 bitmaps of 320 x 240 (goal: at most 100 MiB more).
# Prints each figure with its goal and "met" or "missed"; exits with 0 either way.
# Usage: reelforge/bench/fit.sh BUILD_DIR   (an absolute Release build folder)
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
# shellcheck source=reelforge/bench/timing.bash
source "$(dirname "$0")/timing.bash"

build=${1:?usage: $0 BUILD_DIR}
reelforge=$build/reelforge/reelforge
count=300
rounds=11
cores=0,1
time_goal=1.00
memory_goal_mib=100
for tool in "$reelforge" ffmpeg identify taskset /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (make deps, then make bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# photos DIR WIDTH HEIGHT: DIR/001.jpg ... in one pass of ffmpeg. The moving pattern and
# the noise, new in every frame, make each photo differ from the others and compress about
# as a camera's do (some 250 KB at 1920 x 1080, 1.5 MB at 4000 x 3000); -q:v 3 is quality 90.
photos() {
    local dir=$1 width=$2 height=$3 distinct kind
    mkdir "$dir"
    ffmpeg -v error -threads auto -f lavfi -i "testsrc2=size=${width}x${height}:rate=25" \
        -vf 'noise=alls=6:allf=t' -frames:v "$count" -c:v mjpeg -pix_fmt yuvj420p -q:v 3 \
        "$dir/%03d.jpg"
    distinct=$(md5sum "$dir"/*.jpg | cut -d ' ' -f 1 | sort -u | wc -l)
    [ "$distinct" -eq "$count" ] || { echo "bench: only $distinct distinct photos in $dir" >&2; exit 1; }
    kind=$(identify -ping -format '%Q %[jpeg:sampling-factor] %[interlace] %wx%h' "$dir/001.jpg")
    [ "$kind" = "90 2x2,1x1,1x1 None ${width}x${height}" ] || {
        echo "bench: $dir/001.jpg is \"$kind\", not a baseline 4:2:0 JPEG of quality 90" >&2
        exit 1
    }
    printf 'photos: %d of %dx%d, %s in all\n' "$count" "$width" "$height" "$(du -sh "$dir" | cut -f 1)"
}

# check_size FILE BYTES: the output of a run is whole.
check_size() {
    local actual
    actual=$(stat -c %s "$1")
    [ "$actual" -eq "$2" ] || { echo "bench: $1 is $actual bytes, not $2" >&2; exit 1; }
}
ani_bytes=$((32 + 153616 * count))

# The bitmaps of the plain command, made as reelforge/bench/run makes them.
mkdir "$work/bitmaps"
ffmpeg -v error -f lavfi -i "testsrc2=size=320x240:rate=25" -frames:v "$count" \
    -pix_fmt bgr24 "$work/bitmaps/%03d.bmp"
plain=$(peak_kib "$reelforge" "$work/plain.ani" "$work"/bitmaps/*.bmp)
check_size "$work/plain.ani" "$ani_bytes"
printf 'plain command, %d bitmaps of 320x240: peak memory %.1f MiB\n' "$count" \
    "$(awk -v k="$plain" 'BEGIN { print k / 1024 }')"

photos "$work/hd" 1920 1080
fit_ours() { taskset -c "$cores" "$reelforge" --fit "$work/out.ani" "$work/hd" >/dev/null; }
fit_ffmpeg() {
    taskset -c "$cores" ffmpeg -v error -y -threads 2 -i "$work/hd/%03d.jpg" \
        -vf 'scale=320:240:force_original_aspect_ratio=decrease,pad=320:240:(ow-iw)/2:(oh-ih)/2,format=rgb565le' \
        -f rawvideo "$work/out.raw"
}
medians=$(alternate "$rounds" fit_ours fit_ffmpeg)
read -r ours theirs <<<"$medians"
check_size "$work/out.ani" "$ani_bytes"
check_size "$work/out.raw" $((153600 * count))
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')
printf 'fit %d photos 1920x1080 on cores %s: reelforge %.2f s, ffmpeg %.2f s, ratio %.2f (goal <= %.2f, medians of %d): %s\n' \
    "$count" "$cores" "$ours" "$theirs" "$ratio" "$time_goal" "$rounds" "$(verdict "$ratio" "$time_goal")"

# memory_figure DIR SIZE: the peak of --fit on DIR against the plain command's.
memory_figure() {
    local fit over
    fit=$(peak_kib "$reelforge" --fit "$work/out.ani" "$1")
    check_size "$work/out.ani" "$ani_bytes"
    over=$(awk -v f="$fit" -v p="$plain" 'BEGIN { print (f - p) / 1024 }')
    printf 'fit %d photos %s peak memory: %.1f MiB, %+.1f MiB over the plain command (goal <= +%d MiB): %s\n' \
        "$count" "$2" "$(awk -v k="$fit" 'BEGIN { print k / 1024 }')" "$over" "$memory_goal_mib" \
        "$(verdict "$over" "$memory_goal_mib")"
}
memory_figure "$work/hd" 1920x1080
rm -rf "$work/hd"
photos "$work/large" 4000 3000
memory_figure "$work/large" 4000x3000
rm -rf "$work/large"
