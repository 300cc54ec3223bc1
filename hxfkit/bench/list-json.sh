#!/usr/bin/env bash
# Lists an image of 6,000,000 tiny entries (about 60 MB) with `hxfkit list --json` and with
# `hxfkit list`, in the same run, and prints their times and peak memory beside those of
# `hxfkit --version` (goal: --json within 8 MiB of --version's peak, and at most 2 × list's
# time). The JSON is written as the scan goes, so memory does not grow with the entries.
set -euo pipefail
build=${1:?usage: list-json.sh BUILD_DIR}
hxfkit=$build/hxfkit/hxfkit
entries=${BENCH_ENTRIES:-6000000}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/hxfkit-list-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Entries of a one-byte name and no data (10 bytes each), then the end marker; the header
# is zero, which list does not mind.
python3 - "$work/fw.hxf" "$entries" <<'PY'
import struct, sys
path, count = sys.argv[1], int(sys.argv[2])
entry = struct.pack('<I', 1) + b'a ' + struct.pack('<I', 0)
with open(path, 'wb') as f:
    f.write(bytes(64))
    chunk = entry * 100000
    for _ in range(count // 100000):
        f.write(chunk)
    f.write(entry * (count % 100000))
    f.write(bytes(4))
PY

# Seconds and peak resident kilobytes of one run, output thrown away.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null || true
    cat "$work/time"
}

read -r version_s version_kb < <(measure "$hxfkit" --version)
read -r list_s list_kb < <(measure "$hxfkit" list "$work/fw.hxf")
read -r json_s json_kb < <(measure "$hxfkit" list --json "$work/fw.hxf")
echo "image: $(stat -c %s "$work/fw.hxf") bytes, $entries entries"
echo "--version:   ${version_s} s, peak ${version_kb} KiB"
echo "list:        ${list_s} s, peak ${list_kb} KiB"
echo "list --json: ${json_s} s, peak ${json_kb} KiB"
awk -v j="$json_s" -v l="$list_s" -v jk="$json_kb" -v vk="$version_kb" 'BEGIN {
    printf "json/list time: %.2f (goal <= 2); json peak - --version peak: %.1f MiB (goal <= 8)\n",
        (l > 0 ? j / l : 0), (jk - vk) / 1024 }'
