#!/usr/bin/env bash
# fit-windows.sh LINUX_REELFORGE WINDOWS_REELFORGE
#
# Runs --fit of the Linux and the Windows reelforge (the latter under wine, in the WINEPREFIX
# of the environment) on the same pictures, plain, with --fill and with --dither, and
# compares the animations they write. The pictures both builds' decoders give the same 8-bit
# pixels for (24- and 32-bit uncompressed BMPs, 8-bit palette BMPs, 8-bit-per-channel PNGs,
# GIFs with partial frames, each disposal method and transparency) must give byte-identical
# files. A JPEG may differ by the two decoders' rounding alone: the mean difference of each
# channel over every pixel at most 1.0, the largest at most 16 (on the 8-bit values the
# frames' pixel words widen to). Exit 77 (skipped) when the Linux program or ImageMagick's
# convert is absent.
#
# WINE names the program that runs a Windows program (default: wine).
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 LINUX_REELFORGE WINDOWS_REELFORGE" >&2
    exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
wine=${WINE:-wine}
readonly kMeanLimit=1.0 kLargestLimit=16

if [[ ! -x $linux ]]; then
    echo "SKIPPED: no Linux reelforge at $linux (build the Linux preset first, or set LINUX_BUILD_DIR)"
    exit 77
fi
if ! command -v convert >/dev/null; then
    echo "SKIPPED: ImageMagick's convert is not installed; it makes the pictures"
    exit 77
fi
if [[ ! -f $windows ]]; then
    echo "FAIL: no Windows reelforge at $windows" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The pictures, each of a size other than 320 × 240 so that every one is resampled.
convert -size 200x150 gradient:red-blue -depth 8 -attenuate 0.3 +noise Uniform gradient.png
convert gradient.png -compress None -type TrueColor BMP3:true24.bmp
convert gradient.png -alpha on -channel A -fx 'i/w' +channel -compress None \
    -define bmp:format=bmp4 true32.bmp
convert gradient.png -colors 200 -compress None -type Palette BMP3:palette8.bmp
convert gradient.png -depth 8 PNG24:rgb.png
convert gradient.png -alpha on -channel A -fx 'j/h' +channel -depth 8 PNG32:rgba.png
# Partial frames over a first one, with each disposal method, one with a transparent colour.
convert -size 120x90 xc:white \
    -dispose none -page +10+10 -size 40x30 xc:red \
    -dispose background -page +50+20 -size 30x30 xc:lime \
    -dispose previous -page +20+40 -size 50x20 xc:blue \
    -dispose none -page +0+0 \( -size 60x45 xc:yellow -fill black -draw 'rectangle 10,10 30,30' \
        -transparent black \) \
    -loop 0 disposals.gif
exact=(true24.bmp true32.bmp palette8.bmp rgb.png rgba.png disposals.gif)
# Photos: a smooth scene with detail, at a camera's sizes and a portrait one.
convert -size 640x480 plasma:fractal -seed 7 -blur 0x1 -quality 90 -sampling-factor 4:2:0 photo.jpg
convert -size 300x400 plasma:fractal -seed 11 -quality 85 -sampling-factor 4:2:0 portrait.jpg
photos=(photo.jpg portrait.jpg)
mkdir linux windows

# fit BUILD OUT ARGS...: --fit by one build, in the pictures' folder, writing BUILD/OUT.
fit() {
    local build=$1 out=$2
    shift 2
    if [[ $build == windows ]]; then
        "$wine" "$windows" --fit "$@" "windows/$out" "${inputs[@]}" >windows.out 2>&1 </dev/null
    else
        "$linux" --fit "$@" "linux/$out" "${inputs[@]}" >linux.out 2>&1 </dev/null
    fi
}

# Compares two animations of the same frames: "mean largest" of the channels' differences.
difference() {
    python3 - "$1" "$2" <<'PYTHON'
import struct, sys
left, right = (open(path, "rb").read() for path in sys.argv[1:3])
if len(left) != len(right):
    print("sizes", len(left), len(right)); sys.exit(1)
def widen(word):
    r, g, b = word >> 11, (word >> 5) & 63, word & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))
total, largest, count = [0, 0, 0], 0, 0
record = 16 + 320 * 240 * 2
for start in range(32, len(left), record):
    a = struct.unpack_from("<76800H", left, start + 16)
    b = struct.unpack_from("<76800H", right, start + 16)
    for x, y in zip(a, b):
        if x != y:
            for c, (p, q) in enumerate(zip(widen(x), widen(y))):
                total[c] += abs(p - q); largest = max(largest, abs(p - q))
    count += 76800
print(max(t / count for t in total), largest)
PYTHON
}

failures=0
for mode in plain fill dither; do
    options=()
    [[ $mode == fill ]] && options=(--fill)
    [[ $mode == dither ]] && options=(--dither)
    for picture in "${exact[@]}" "${photos[@]}"; do
        inputs=("$picture")
        out="$picture.$mode.ani"
        status=0
        fit linux "$out" "${options[@]}" || status=$?
        fit windows "$out" "${options[@]}" || status=$((status + $?))
        if [[ $status != 0 ]]; then
            echo "FAIL $picture ($mode): a build failed"
            sed 's/^/  Linux:   /' linux.out
            sed 's/\r$//; s/^/  Windows: /' windows.out
            failures=$((failures + 1))
            continue
        fi
        if cmp -s "linux/$out" "windows/$out"; then
            echo "same: $picture ($mode)"
            continue
        fi
        read -r mean largest < <(difference "linux/$out" "windows/$out")
        if [[ " ${photos[*]} " == *" $picture "* ]] &&
            awk -v m="$mean" -v l="$largest" -v mm="$kMeanLimit" -v ll="$kLargestLimit" \
                'BEGIN { exit !(m <= mm && l <= ll) }'; then
            echo "within the decoders' rounding: $picture ($mode): mean $mean, largest $largest"
            continue
        fi
        echo "FAIL $picture ($mode): the builds' frames differ (mean $mean, largest $largest)"
        failures=$((failures + 1))
    done
done
echo "$failures failures"
[[ $failures -eq 0 ]]
