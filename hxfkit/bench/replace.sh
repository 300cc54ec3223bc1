#!/usr/bin/env bash
# Replaces one 1 MiB entry of a 1 GiB image with `hxfkit replace`, and does the same the
# long way (unpack -C, copy the file in, repack --from), in the same run; beside them the
# floor for any new image with a fresh checksum: `cp` of the image and one `cat` of the
# copy, and that with the copy renamed over the image. Prints the times, the ratios (goal:
# replace within 1.5 × cp + cat) and the peak memory of replace and diff above that of
# `hxfkit --version` (goal: within 8 MiB).
set -euo pipefail
build=${1:?usage: replace.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
reps=${BENCH_REPS:-3}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-replace-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Four random files of 256 MiB and the 1 MiB entry to replace.
mkdir "$work/in_hxf"
for i in 1 2 3 4; do
    head -c $((256 * 1024 * 1024 - 128)) /dev/urandom >"$work/in_hxf/part$i.bin"
done
head -c $((1024 * 1024)) /dev/urandom >"$work/in_hxf/boot.ani"
"$hxfkit" repack "$work/fw.hxf" >/dev/null
rm -rf "$work/in_hxf"
head -c $((1024 * 1024)) /dev/urandom >"$work/new.ani"
image=$work/fw.hxf
cp "$image" "$work/other.hxf"

# Best elapsed seconds and largest peak memory (KiB) of `reps` runs; `prepare` runs untimed
# before each.
measure() {
    local prepare=$1
    shift
    local best="" peak=0 line secs kib
    for ((i = 0; i < reps; i++)); do
        eval "$prepare"
        line=$(/usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -n 1)
        secs=${line% *}
        kib=${line#* }
        if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
        ((kib > peak)) && peak=$kib
    done
    echo "$best $peak"
}
ratio() { awk "BEGIN{printf \"%.2f\", ($2 > 0 ? $1 / $2 : 0)}"; }

floor=$(measure : "$hxfkit" --version)
replace=$(measure : "$hxfkit" replace "$image" boot.ani "$work/new.ani")
longWay=$(measure 'rm -rf "$work/tree"' sh -c \
    '"$1" unpack "$2" -C "$3" && cp "$4" "$3/boot.ani" && "$1" repack "$2" --from "$3"' \
    _ "$hxfkit" "$image" "$work/tree" "$work/new.ani")
rm -rf "$work/tree"
copyRead=$(measure 'rm -f "$work/copy.hxf"' sh -c 'cp "$1" "$2" && cat "$2"' _ "$image" \
    "$work/copy.hxf")
rm -f "$work/copy.hxf"
# The same, with the copy then renamed over the image, as an atomic replacement must be.
copyReadRename=$(measure : sh -c 'cp "$1" "$2" && cat "$2" && mv "$2" "$1"' _ "$image" \
    "$work/copy.hxf")
diff=$(measure : "$hxfkit" diff "$image" "$work/other.hxf")

printf 'image %d bytes, best of %d runs\n' "$(stat -c %s "$image")" "$reps"
printf 'replace             %6.2fs\n' "${replace% *}"
printf 'unpack + repack     %6.2fs  replace / that %s\n' "${longWay% *}" \
    "$(ratio "${replace% *}" "${longWay% *}")"
printf 'cp + cat            %6.2fs  replace / that %s (goal <= 1.5)\n' "${copyRead% *}" \
    "$(ratio "${replace% *}" "${copyRead% *}")"
printf 'cp + cat + mv over  %6.2fs  replace / that %s\n' "${copyReadRename% *}" \
    "$(ratio "${replace% *}" "${copyReadRename% *}")"
printf 'peak memory: --version %d KiB; replace +%d KiB, diff +%d KiB (goal <= 8192)\n' \
    "${floor#* }" $((${replace#* } - ${floor#* })) $((${diff#* } - ${floor#* }))
