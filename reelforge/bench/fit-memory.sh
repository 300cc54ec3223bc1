#!/usr/bin/env bash
# Peak memory of reelforge --fit on 300 photos of 4000 × 3000 (JPEG), with the processor
# count faked to 2 and to 16, against the plain command's peak on 300 bitmaps of 320 × 240:
# pictures are decoded at most 2 ahead of the writer whatever the count, so a photo's 48 MB
# is held twice at most. Goal: within 100 MiB of the plain command.
# The photos are 20 different ones under 300 names (hard links), which costs the same to
# decode and keeps the folder at 110 MB instead of 1.6 GB.
# Usage: reelforge/bench/fit-memory.sh BUILD_DIR   (an absolute Release build folder)
set -euo pipefail
export LC_ALL=C

build=${1:?usage: $0 BUILD_DIR}
reelforge=$build/reelforge/reelforge
make_pictures=$build/reelforge/bench/reelforge_make_pictures
shim=$build/reelforge/bench/reelforge_fake_cpus.so
photos=300
distinct=20
goal_kib=$((100 * 1024))
for tool in "$reelforge" "$make_pictures" "$shim" /usr/bin/time; do
    [ -e "$tool" ] || { echo "bench: $tool is missing (make deps, then make bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/bitmaps" "$work/distinct" "$work/photos"
export XDG_RUNTIME_DIR=$work/runtime

# "${faked[@]}" REELFORGE_FAKE_CPUS=N COMMAND...: COMMAND sees N processors.
faked=(env "LD_PRELOAD=$shim")
for cpus in 2 16; do
    seen=$("${faked[@]}" "REELFORGE_FAKE_CPUS=$cpus" "$make_pictures" cpus)
    [ "$seen" = "$cpus $cpus" ] || {
        echo "bench: with $cpus processors faked, the process sees $seen" >&2
        exit 1
    }
done

"$make_pictures" "$work/bitmaps" "$photos" 320 240 BMP
"$make_pictures" "$work/distinct" "$distinct" 4000 3000 JPEG
for ((i = 0; i < photos; ++i)); do
    ln "$work/distinct/$(printf %03d $((i % distinct + 1))).jpeg" \
        "$work/photos/$(printf %03d $((i + 1))).jpg"
done

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
plain=$(peak "$reelforge" "$work/plain.ani" "$work"/bitmaps/*.bmp)
printf 'plain command, %d bitmaps of 320 x 240: %d KiB\n' "$photos" "$plain"
verdict=met
for cpus in 2 16; do
    fit=$(peak "${faked[@]}" "REELFORGE_FAKE_CPUS=$cpus" "$reelforge" --fit "$work/fit.ani" "$work/photos")
    expected=$((32 + 153616 * photos))
    actual=$(stat -c %s "$work/fit.ani")
    [ "$actual" -eq "$expected" ] || { echo "bench: fit.ani is $actual bytes, not $expected" >&2; exit 1; }
    over=$((fit - plain))
    [ "$over" -le "$goal_kib" ] || verdict="NOT met"
    printf -- '--fit, %d photos of 4000 x 3000, %2d processors: %d KiB, %+.1f MiB over the plain command\n' \
        "$photos" "$cpus" "$fit" "$(awk -v k="$over" 'BEGIN { print k / 1024 }')"
done
printf 'goal: at most 100 MiB over the plain command, %s\n' "$verdict"
