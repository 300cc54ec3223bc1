#!/usr/bin/env bash
# Repacks and unpacks two synthetic trees (40 × 25 MiB; 20,000 small files) with hxfkit and
# with tar, in the same run, and prints the time ratios and hxfkit's peak memory above the
# floor of `hxfkit --version` (the same binary doing nothing).
set -euo pipefail
build=${1:?usage: unpack-repack.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
make_tree=$build/hxfkit/bench/hxfkit_make_tree
reps=${BENCH_REPS:-3}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Best elapsed seconds and largest peak memory (KiB) of `reps` runs of a command;
# `prepare` runs untimed before each.
measure() {
    local prepare=$1
    shift
    local best="" peak=0 line secs kib
    eval "$prepare"
    "$@" >/dev/null 2>&1  # one run to warm the caches, untimed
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
floor_kib=${floor#* }
printf 'memory floor (hxfkit --version): %d KiB\n' "$floor_kib"

for kind in large small; do
    dir=$work/$kind
    "$make_tree" "$kind" "$dir/in_hxf"
    tar -cf "$dir/reference.tar" -C "$dir" in_hxf
    sync

    repack=$(measure "rm -f $dir/fw.hxf" "$hxfkit" repack "$dir/fw.hxf")
    tar_c=$(measure "rm -f $dir/tree.tar" tar -cf "$dir/tree.tar" -C "$dir" in_hxf)
    unpack=$(measure "rm -rf $dir/out_hxf" "$hxfkit" unpack "$dir/fw.hxf")
    tar_x=$(measure "rm -rf $dir/x; mkdir $dir/x" tar -xf "$dir/reference.tar" -C "$dir/x")
    # The unpacked tree must be the tree that was packed.
    diff -r "$dir/in_hxf" "$dir/out_hxf" >/dev/null || { echo "unpacked $kind tree differs" >&2; exit 1; }

    printf '%-5s repack %6.2fs  tar -cf %6.2fs  ratio %s (goal <= 1.0)  peak +%d KiB\n' \
        "$kind" "${repack% *}" "${tar_c% *}" "$(ratio "${repack% *}" "${tar_c% *}")" \
        $((${repack#* } - floor_kib))
    goal=$([ "$kind" = large ] && echo 0.6 || echo 1.0)
    printf '%-5s unpack %6.2fs  tar -xf %6.2fs  ratio %s (goal <= %s)  peak +%d KiB\n' \
        "$kind" "${unpack% *}" "${tar_x% *}" "$(ratio "${unpack% *}" "${tar_x% *}")" "$goal" \
        $((${unpack#* } - floor_kib))
    rm -rf "$dir"
done
