#!/usr/bin/env bash
# Names that share one 64-bit FNV-1a hash against names of random letters, 65,536 of each in
# one folder: verify, diff against a copy, unpack into an empty folder and repack of the
# unpacked tree, median of 5 runs each. The records of names are keyed per process, so the
# flood is held to at most 2 × the control's time + 0.1 s. With a Windows build beside this
# one (build/windows) and wine, verify and diff of the first 4,096 names under wine too.
set -euo pipefail
build=${1:?usage: hash-flood.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
make_image=$build/hxfkit/bench/hxfkit_make_image
reps=5
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# The median elapsed seconds of `reps` runs of a command; `prepare` runs untimed before each.
median() {
    local prepare=$1
    shift
    local times=()
    for ((i = 0; i < reps; i++)); do
        eval "$prepare"
        times+=("$(/usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1)")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((reps + 1) / 2))p"
}

# Prints one line and notes a figure over its goal.
judge() {
    local what=$1 flood=$2 control=$3
    local goal verdict
    goal=$(awk -v c="$control" 'BEGIN { printf "%.2f", 2 * c + 0.1 }')
    verdict=$(awk -v f="$flood" -v g="$goal" 'BEGIN { print (f <= g ? "ok" : "OVER") }')
    printf '%-32s flood %6.2f s, control %6.2f s (goal <= %s s) %s\n' \
        "$what" "$flood" "$control" "$goal" "$verdict"
    [ "$verdict" = ok ] || status=1
}

for set in flood control; do
    mkdir -p "$work/$set"
    "$make_image" "$set" "$work/$set/fw.hxf"
    cp "$work/$set/fw.hxf" "$work/$set/copy.hxf"
done

declare -A seconds
for set in flood control; do
    dir=$work/$set
    # verify and diff exit 1 here: the header's size and checksum are left 0.
    seconds[verify-$set]=$(median : sh -c "'$hxfkit' verify '$dir/fw.hxf' || true")
    seconds[diff-$set]=$(median : sh -c "'$hxfkit' diff '$dir/fw.hxf' '$dir/copy.hxf' || true")
    seconds[unpack-$set]=$(median "rm -rf '$dir/out_hxf'" "$hxfkit" unpack "$dir/fw.hxf")
    rm -rf "$dir/in_hxf"
    mv "$dir/out_hxf" "$dir/in_hxf"
    seconds[repack-$set]=$(median "rm -f '$dir/new.hxf'" "$hxfkit" repack "$dir/new.hxf")
done
for verb in verify diff unpack repack; do
    judge "$verb of 65,536 names" "${seconds[$verb-flood]}" "${seconds[$verb-control]}"
done

exe=$(dirname "$build")/windows/hxfkit/hxfkit.exe
if [ -x "$exe" ] && command -v wine >/dev/null; then
    for set in flood control; do
        dir=$work/$set-4096
        mkdir -p "$dir"
        "$make_image" "$set" "$dir/fw.hxf" 4096
        cp "$dir/fw.hxf" "$dir/copy.hxf"
        image=$(winepath -w "$dir/fw.hxf")
        copy=$(winepath -w "$dir/copy.hxf")
        seconds[wverify-$set]=$(median : sh -c "wine '$exe' verify '$image' || true")
        seconds[wdiff-$set]=$(median : sh -c "wine '$exe' diff '$image' '$copy' || true")
    done
    judge "verify of 4,096 names, wine" "${seconds[wverify-flood]}" "${seconds[wverify-control]}"
    judge "diff of 4,096 names, wine" "${seconds[wdiff-flood]}" "${seconds[wdiff-control]}"
else
    echo "under wine: skipped (no Windows build in $(dirname "$build")/windows, or no wine)"
fi
exit "$status"
