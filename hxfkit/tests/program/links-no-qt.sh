#!/usr/bin/env bash
# The command line links no Qt library: none is among the NEEDED entries of the binary.
#   links-no-qt.sh BINARY
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -qx 'libc.so.6' <<<"$needed" || { echo "no NEEDED entries read from $1" >&2; exit 1; }
if grep -i 'qt' <<<"$needed"; then
    echo "$1 links the Qt libraries above" >&2
    exit 1
fi
echo "$1 links no Qt library"
