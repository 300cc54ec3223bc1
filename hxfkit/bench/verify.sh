#!/usr/bin/env bash
# Verifies a 1 GiB image with `hxfkit verify` and reads it with `cat IMAGE > /dev/null`, in
# the same run, both with the image in the page cache, and prints both rates and the
# ratio of their times (goal: verify takes at most 1.2 × cat's time). The start-up of the
# binary (`hxfkit --version`) is measured in the same run and shown beside them.
set -euo pipefail
build=${1:?usage: verify.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
reps=${BENCH_REPS:-7}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-verify-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Four random files make an image of just under 1 GiB (each entry adds 9 + 9 bytes).
mkdir "$work/in_hxf"
for i in 1 2 3 4; do
    head -c $((256 * 1024 * 1024 - 64)) /dev/urandom >"$work/in_hxf/part$i.bin"
done
"$hxfkit" repack "$work/fw.hxf" >/dev/null
rm -rf "$work/in_hxf"
image=$work/fw.hxf
bytes=$(stat -c %s "$image")
"$hxfkit" verify "$image" >/dev/null || { echo "the benchmark image does not verify" >&2; exit 1; }

# Elapsed nanoseconds of one run.
elapsed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $((end - start))
}

# The two alternate, so that both see the same machine; the best run of each counts.
best_verify=""
best_cat=""
best_start=""
for ((i = 0; i < reps; i++)); do
    ns=$(elapsed "$hxfkit" verify "$image")
    if [ -z "$best_verify" ] || ((ns < best_verify)); then best_verify=$ns; fi
    ns=$(elapsed cat "$image")
    if [ -z "$best_cat" ] || ((ns < best_cat)); then best_cat=$ns; fi
    ns=$(elapsed "$hxfkit" --version)
    if [ -z "$best_start" ] || ((ns < best_start)); then best_start=$ns; fi
done

rate() { awk "BEGIN{printf \"%.0f MiB/s\", $bytes / 1048576 / ($1 / 1e9)}"; }
printf 'image %d bytes, best of %d runs, warm cache\n' "$bytes" "$reps"
printf 'hxfkit verify %6.3fs  %s\n' "$(awk "BEGIN{print $best_verify / 1e9}")" "$(rate "$best_verify")"
printf 'cat           %6.3fs  %s\n' "$(awk "BEGIN{print $best_cat / 1e9}")" "$(rate "$best_cat")"
printf 'verify / cat  %.2f (goal <= 1.2)\n' "$(awk "BEGIN{print $best_verify / $best_cat}")"
printf 'start-up of hxfkit (--version) %.3fs; verify less start-up / cat %.2f\n' \
    "$(awk "BEGIN{print $best_start / 1e9}")" \
    "$(awk "BEGIN{print ($best_verify - $best_start) / $best_cat}")"
