#!/usr/bin/env bash
# Peak memory of reelforge on a 1 KB RLE8 bitmap whose header says 8192 × 4096, against a
# normal run on one 320 × 240 bitmap: the size is read from the header, so the lie costs
# nothing. Goal: within 8 MiB of the normal run.
# Usage: reelforge/bench/header-size.sh BUILD_DIR   (an absolute Release build folder)
set -euo pipefail
export LC_ALL=C

build=${1:?usage: $0 BUILD_DIR}
reelforge=$build/reelforge/reelforge
goal_kib=8192
for tool in "$reelforge" /usr/bin/time; do
    [ -x "$tool" ] || { echo "bench: $tool is missing (make deps, then a release build)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }

# BITMAPFILEHEADER and BITMAPINFOHEADER; `palette` colours of 4 bytes; then the pixel data.
bitmap() {
    local width=$1 height=$2 bits=$3 compression=$4 palette=$5 data=$6
    local offset=$((14 + 40 + 4 * palette)) size
    size=$((offset + $(stat -c %s "$data")))
    { printf BM; le32 $size; le32 0; le32 $offset
      le32 40; le32 $width; le32 $height; le16 1; le16 $bits; le32 $compression
      le32 0; le32 2835; le32 2835; le32 $palette; le32 0
      head -c $((4 * palette)) /dev/zero
      cat "$data"; }
}

# RLE8: runs of 255 pixels of colour 0, ending the first rows; about 1 KB.
for ((i = 0; i < 230; ++i)); do printf '\xff\x00'; done >"$work/rle.data"
printf '\x00\x01' >>"$work/rle.data"
bitmap 8192 4096 8 1 256 "$work/rle.data" >"$work/liar.bmp"
head -c $((320 * 240 * 3)) /dev/urandom >"$work/frame.data"
bitmap 320 240 24 0 0 "$work/frame.data" >"$work/frame.bmp"

# The run with liar.bmp fails on purpose ("Wrong image dimensions …"), exit status 1.
peak() { { /usr/bin/time -f %M "$reelforge" "$work/out.ani" "$@" 2>&1 >/dev/null || true; } | tail -n 1; }
line=$("$reelforge" "$work/out.ani" "$work/liar.bmp" || true)
[[ $line == "Wrong image dimensions for "* ]] || { echo "bench: liar.bmp gave: $line" >&2; exit 1; }
normal=$(peak "$work/frame.bmp")
liar=$(peak "$work/frame.bmp" "$work/liar.bmp")
difference=$((liar - normal))
verdict=$([ "$difference" -le "$goal_kib" ] && echo met || echo "NOT met")

printf 'liar.bmp: %d bytes, header says 8192 x 4096 RLE8\n' "$(stat -c %s "$work/liar.bmp")"
printf 'reelforge peak memory: %d KiB for one 320 x 240 frame, %d KiB with liar.bmp after it\n' \
    "$normal" "$liar"
printf 'difference: %d KiB (goal: at most %d KiB, %s)\n' "$difference" "$goal_kib" "$verdict"
