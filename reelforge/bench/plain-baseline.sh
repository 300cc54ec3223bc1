#!/usr/bin/env bash
# The plain command on 300 bitmaps of 320 x 240 with this build against reelforge as built
# from 66f9178, the last commit before the pictures moved into common/pictures, in one run:
# medians of 11 alternating rounds; goal: at most 1.03 x the old time (within noise). Both
# must write the same bytes.
# The old reelforge is built once, with this build's compilers and flags, into
# BUILD_DIR/bench-baseline, from a worktree of that commit removed afterwards. Outside a git
# checkout (or one without that commit) the figure is skipped with a line that says so.
# Usage: reelforge/bench/plain-baseline.sh BUILD_DIR   (an absolute Release build folder)
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
# shellcheck source=reelforge/bench/timing.bash
source "$(dirname "$0")/timing.bash"

build=${1:?usage: $0 BUILD_DIR}
reelforge=$build/reelforge/reelforge
commit=66f9178
count=300
rounds=11
goal=1.03
root=$(cd "$(dirname "$0")/../.." && pwd -P)
if ! [ -x "$reelforge" ] || ! [ -f "$build/CMakeCache.txt" ]; then
    echo "bench: $reelforge is missing (make deps, then make bench)" >&2
    exit 1
fi
command -v ffmpeg >/dev/null || { echo "bench: ffmpeg is missing (make deps)" >&2; exit 1; }

figure="plain command, $count bitmaps of 320x240, against $commit"
if ! command -v git >/dev/null; then
    echo "$figure: skipped, git is not installed"
    exit 0
fi
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" != "$root" ]; then
    echo "$figure: skipped, $root is not a git checkout"
    exit 0
fi
if ! git -C "$root" cat-file -e "$commit^{commit}" 2>/dev/null; then
    echo "$figure: skipped, this checkout does not hold commit $commit (a shallow clone?)"
    exit 0
fi

work=$(mktemp -d)
# Should `worktree remove` fail, the folder goes with the rest and prune drops its record.
cleanup() {
    if [ -d "$work/source" ]; then
        git -C "$root" worktree remove --force "$work/source" || true
    fi
    rm -rf "$work"
    git -C "$root" worktree prune
}
trap cleanup EXIT

# The compilers and flags of BUILD_DIR as -D options; when they change, the old one is rebuilt.
mapfile -t flags < <(grep -E '^(CMAKE_BUILD_TYPE|CMAKE_(C|CXX)_COMPILER|CMAKE_(C|CXX|EXE_LINKER)_FLAGS(_[A-Z]+)?):' \
    "$build/CMakeCache.txt" | sed 's/^/-D/')
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
old=$build/bench-baseline/reelforge-$commit

build_old() {
    local log=$work/build.log
    echo "bench: building reelforge of $commit once, into $old"
    git -C "$root" worktree add --quiet --detach "$work/source" "$commit"
    if ! { cmake -S "$work/source" -B "$work/old" -G "$generator" "${flags[@]}" \
        -DPROJECT_TESTS=OFF -DPROJECT_BENCHMARKS=OFF -DPROJECT_FUZZ_TARGETS=OFF &&
        cmake --build "$work/old" --target reelforge --parallel "${JOBS:-$(nproc)}"; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "bench: reelforge of $commit did not build (above)" >&2
        exit 1
    fi
    mkdir -p "$(dirname "$old")"
    cp "$work/old/reelforge/reelforge" "$old.part"
    mv "$old.part" "$old"
    printf '%s\n' "${flags[@]}" >"$old.flags"
    git -C "$root" worktree remove --force "$work/source"
}
if ! [ -x "$old" ] || ! printf '%s\n' "${flags[@]}" | cmp -s - "$old.flags"; then
    build_old
fi

# The bitmaps, made as reelforge/bench/run makes them.
mkdir "$work/bitmaps"
ffmpeg -v error -f lavfi -i "testsrc2=size=320x240:rate=25" -frames:v "$count" \
    -pix_fmt bgr24 "$work/bitmaps/%03d.bmp"
bitmaps=("$work"/bitmaps/*.bmp)

plain_now() { "$reelforge" "$work/now.ani" "${bitmaps[@]}"; }
plain_old() { "$old" "$work/old.ani" "${bitmaps[@]}"; }
medians=$(alternate "$rounds" plain_now plain_old)
read -r now before <<<"$medians"
cmp -s "$work/now.ani" "$work/old.ani" || { echo "bench: the two builds wrote different animations" >&2; exit 1; }
[ "$(stat -c %s "$work/now.ani")" -eq $((32 + 153616 * count)) ] ||
    { echo "bench: now.ani is not $count frames long" >&2; exit 1; }
ratio=$(awk -v a="$now" -v b="$before" 'BEGIN { print a / b }')
printf '%s: now %.3f s, %s %.3f s, ratio %.2f (goal <= %.2f, within noise; medians of %d): %s\n' \
    "$figure" "$now" "$commit" "$before" "$ratio" "$goal" "$rounds" "$(verdict "$ratio" "$goal")"
