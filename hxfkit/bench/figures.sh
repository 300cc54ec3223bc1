#!/usr/bin/env bash
# hxfkit's figures against the programs that do the same work, all in one run, each the
# median of 11 runs (BENCH_REPS) taken in turns with its peers:
#   start-up (`hxfkit --version`) against /bin/true;
#   `verify` of a 512 MiB image in the page cache against `cat IMAGE > /dev/null`;
#   unpack of 8,000 small files (40 × 5 folders) against `tar -x` of the same tree and
#   against the floor (hxfkit_unpack_floor: mapped image, open/write/close a file), each
#   into a new empty folder;
#   repack of that tree against `tar -c`;
#   the peak memory of every verb against that of `hxfkit --version`.
# One line a figure: `NAME: ours X s, peer Y s, ratio R (goal G, met)`.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
build=$(realpath "${1:?usage: figures.sh BUILD_DIR}")
hxfkit=$build/hxfkit/hxfkit
make_tree=$build/hxfkit/bench/hxfkit_make_tree
floor_program=$build/hxfkit/bench/hxfkit_unpack_floor
reps=${BENCH_REPS:-11}
for tool in "$hxfkit" "$make_tree" "$floor_program" /usr/bin/time; do
    [ -x "$tool" ] || { echo "figures: $tool is missing (cmake --preset bench)" >&2; exit 1; }
done
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-figures-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each figure is a shell function that runs its command behind the words it is given (none
# to time it, /usr/bin/time to weigh it); FN_prepare, when defined, runs untimed before it.
prepared() {
    if declare -F "$1_prepare" >/dev/null; then "$1_prepare"; fi
}
seconds() {
    prepared "$1"
    local start=$EPOCHREALTIME
    "$1" >/dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}
kibibytes() {
    prepared "$1"
    "$1" /usr/bin/time -f %M -o "$work/peak" >/dev/null
    tail -n 1 "$work/peak"  # after "Command exited with non-zero status", if any
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# race MEASURE FN...: one untimed run of each to warm the caches, then `reps` rounds in which
# each runs once in turn, so that drift in the machine's speed hits all alike. Leaves each
# function's median in result[FN].
declare -A result
race() {
    local measure=$1 fn i
    shift
    local -A values=()
    for fn; do "$measure" "$fn" >/dev/null; done
    for ((i = 0; i < reps; ++i)); do
        for fn; do values[$fn]+="$("$measure" "$fn") "; done
    done
    for fn; do result[$fn]=$(printf '%s' "${values[$fn]}" | tr ' ' '\n' | median); done
}

# ratio NAME OURS PEER GOAL
ratio() {
    awk -v name="$1" -v a="${result[$2]}" -v b="${result[$3]}" -v goal="$4" 'BEGIN {
        r = a / b
        printf "%s: ours %.4f s, peer %.4f s, ratio %.2f (goal <= %.2f, %s)\n",
            name, a, b, r, goal, r <= goal ? "met" : "NOT met" }'
}

echo "hxfkit figures, each the median of $reps runs"

# Start-up.
version() { "$@" "$hxfkit" --version; }
bin_true() { "$@" /bin/true; }
race seconds version bin_true
ratio "hxfkit --version vs /bin/true" version bin_true 2.0

# verify of an image of exactly 512 MiB: two entries of 256 MiB less their 52 bytes of
# name, spacer, lengths and their share of the header and end marker.
mkdir -p "$work/big/in_hxf"
for i in 1 2; do
    head -c $((256 * 1024 * 1024 - 52)) /dev/urandom >"$work/big/in_hxf/part$i.bin"
done
big=$work/big/fw.hxf
"$hxfkit" repack "$big" >/dev/null
rm -rf "$work/big/in_hxf"
[ "$(stat -c %s "$big")" -eq $((512 * 1024 * 1024)) ] || { echo "figures: image size" >&2; exit 1; }
verify() { "$@" "$hxfkit" verify "$big"; }
cat_image() { "$@" cat "$big"; }
race seconds verify cat_image
ratio "verify of 512 MiB in the page cache vs cat" verify cat_image 1.0
rm -f "$big"

# The small-file fixture, its image and its tar archive.
small=$work/small
"$make_tree" small8000 "$small/in_hxf"
image=$small/fw.hxf
"$hxfkit" repack "$image" >/dev/null
tar -cf "$small/reference.tar" -C "$small/in_hxf" .
fresh() {
    rm -rf "$work/out"
    mkdir "$work/out"
    sync
}
unpack_prepare() { fresh; }
unpack() { "$@" "$hxfkit" unpack "$image" -C "$work/out"; }
tar_x_prepare() { fresh; }
tar_x() { "$@" tar -xf "$small/reference.tar" -C "$work/out"; }
floor_prepare() { fresh; }
floor() { "$@" "$floor_program" "$image" "$work/out"; }
race seconds unpack tar_x floor
for fn in unpack tar_x floor; do
    "${fn}_prepare"
    "$fn" >/dev/null
    diff -r "$small/in_hxf" "$work/out" >/dev/null || { echo "figures: $fn lost files" >&2; exit 1; }
done
ratio "unpack of 8,000 small files vs tar -x" unpack tar_x 0.9
ratio "unpack of 8,000 small files vs the floor" unpack floor 1.15

repack_prepare() {
    rm -f "$small/new.hxf"
    sync
}
repack() { "$@" "$hxfkit" repack "$small/new.hxf"; }
tar_c_prepare() {
    rm -f "$small/new.tar"
    sync
}
tar_c() { "$@" tar -cf "$small/new.tar" -C "$small/in_hxf" .; }
race seconds repack tar_c
cmp -s "$image" "$small/new.hxf" || { echo "figures: repack is not repeatable" >&2; exit 1; }
ratio "repack of 8,000 small files vs tar -c" repack tar_c 0.9

# Peak memory of every verb on the small-file image; the edit verbs change a fresh copy.
head -c 4096 /dev/urandom >"$work/entry.bin"
cp "$image" "$work/other.hxf"
"$hxfkit" replace "$work/other.hxf" dir0/sub0/file0.dat "$work/entry.bin" >/dev/null
list() { "$@" "$hxfkit" list "$image"; }
list_json() { "$@" "$hxfkit" list --json "$image"; }
verify_small() { "$@" "$hxfkit" verify "$image"; }
extract_prepare() { rm -rf "$work/out"; }
extract() { "$@" "$hxfkit" extract "$image" dir39/sub4/file7999.dat -C "$work/out"; }
copy() { cp "$image" "$work/edit.hxf"; }
replace_prepare() { copy; }
replace() { "$@" "$hxfkit" replace "$work/edit.hxf" dir0/sub0/file0.dat "$work/entry.bin"; }
add_prepare() { copy; }
add() { "$@" "$hxfkit" add "$work/edit.hxf" dir0/sub0/new.dat "$work/entry.bin"; }
remove_prepare() { copy; }
remove() { "$@" "$hxfkit" remove "$work/edit.hxf" dir0/sub0/file0.dat; }
# Two images that differ exit with status 1.
diff_images() { "$@" "$hxfkit" diff "$image" "$work/other.hxf" || [ $? -eq 1 ]; }
declare -A verbs=([unpack]=unpack [repack]=repack [list]=list [list_json]="list --json"
    [verify_small]=verify [extract]=extract [replace]=replace [add]=add [remove]=remove
    [diff_images]=diff)
race kibibytes version "${!verbs[@]}"
for fn in unpack repack list list_json verify_small extract replace add remove diff_images; do
    awk -v name="${verbs[$fn]}" -v a="${result[$fn]}" -v b="${result[version]}" 'BEGIN {
        printf "peak memory of %s vs --version: ours %d KiB, peer %d KiB, %+d KiB (goal <= +512 KiB, %s)\n",
            name, a, b, a - b, a - b <= 512 ? "met" : "NOT met" }'
done
