# Sourced by the benchmark scripts: wall times, medians, peak memory and verdicts.
# shellcheck shell=bash

# seconds COMMAND...: the wall time of one call, in seconds.
seconds() {
    local start=$EPOCHREALTIME
    "$@" || return
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# alternate ROUNDS FIRST SECOND: "MEDIAN_FIRST MEDIAN_SECOND" in seconds. Each command runs
# once unmeasured (the page cache, the loader), then the rounds alternate, so that any drift
# in the machine's speed hits both alike.
alternate() {
    local rounds=$1 first=$2 second=$3 i t
    local -a a=() b=()
    "$first" || return
    "$second" || return
    for ((i = 0; i < rounds; ++i)); do
        t=$(seconds "$first") || return
        a+=("$t")
        t=$(seconds "$second") || return
        b+=("$t")
    done
    echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}

# peak_kib COMMAND...: the peak resident memory of one call, in KiB. Its output is dropped,
# its errors are not (the figure comes through descriptor 3).
peak_kib() { { /usr/bin/time -o /dev/fd/3 -f %M "$@" >/dev/null; } 3>&1 | tail -n 1; }

# verdict VALUE GOAL: "met" when VALUE <= GOAL, else "missed".
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "missed" }'; }
