#!/usr/bin/env bash
# fit-windows.sh LINUX_REELFORGE WINDOWS_REELFORGE LINUX_DECODE WINDOWS_DECODE
#
# Runs --fit of the Linux and the Windows reelforge (the latter under wine, in the WINEPREFIX
# of the environment) on the same pictures, plain, with --fill and with --dither, and
# compares the animations they write. The pictures both builds' decoders give the same 8-bit
# pixels for (24- and 32-bit uncompressed BMPs, 8-bit palette BMPs, 8-bit-per-channel PNGs,
# GIFs with partial frames, each disposal method and transparency) must give byte-identical
# files. A JPEG may differ by the two decoders' rounding alone: each build's decode-picture
# (LINUX_DECODE, WINDOWS_DECODE) gives the photo's 8-bit pixels, whose difference must stay
# within a mean of 1.0 a channel and a largest of 16; their frames are not compared, since
# RGB565 turns a difference of 1 into a step of a level, and dithering spreads it. Exit 77
# (skipped) when the Linux programs or ImageMagick's convert are absent.
#
# WINE names the program that runs a Windows program (default: wine).
set -euo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 LINUX_REELFORGE WINDOWS_REELFORGE LINUX_DECODE WINDOWS_DECODE" >&2
    exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
linuxDecode=$(realpath "$3")
windowsDecode=$(realpath "$4")
wine=${WINE:-wine}
readonly kMeanLimit=1.0 kLargestLimit=16

if [[ ! -x $linux || ! -x $linuxDecode ]]; then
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
convert -seed 3 -size 200x150 gradient:red-blue -depth 8 -attenuate 0.3 +noise Uniform gradient.png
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
# Photos: a smooth scene with detail, at a camera's sizes and a portrait one; the seed comes
# first, or each run makes other pictures.
convert -seed 7 -size 640x480 plasma:fractal -blur 0x1 -quality 90 -sampling-factor 4:2:0 \
    photo.jpg
convert -seed 11 -size 300x400 plasma:fractal -blur 0x1 -quality 85 -sampling-factor 4:2:0 \
    portrait.jpg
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

# The difference of two pictures of the same size as decode-picture writes them: "mean
# largest" over their channels.
difference() {
    python3 - "$1" "$2" <<'PYTHON'
import sys
left, right = (open(path, "rb").read() for path in sys.argv[1:3])
if len(left) != len(right) or left[:8] != right[:8]:
    print("sizes differ"); sys.exit(1)
total = sum(abs(a - b) for a, b in zip(left[8:], right[8:]))
largest = max((abs(a - b) for a, b in zip(left[8:], right[8:])), default=0)
print(total / (len(left) - 8), largest)
PYTHON
}

failures=0
for mode in plain fill dither; do
    options=()
    [[ $mode == fill ]] && options=(--fill)
    [[ $mode == dither ]] && options=(--dither)
    for picture in "${exact[@]}"; do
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
        elif cmp -s "linux/$out" "windows/$out"; then
            echo "same: $picture ($mode)"
        else
            echo "FAIL $picture ($mode): the builds' frames differ"
            failures=$((failures + 1))
        fi
    done
done
for photo in "${photos[@]}"; do
    if ! "$linuxDecode" "$photo" "linux/$photo.rgb" ||
        ! "$wine" "$windowsDecode" "$photo" "windows/$photo.rgb" </dev/null; then
        echo "FAIL $photo: a build could not decode it"
        failures=$((failures + 1))
        continue
    fi
    read -r mean largest < <(difference "linux/$photo.rgb" "windows/$photo.rgb")
    if awk -v m="$mean" -v l="$largest" -v mm="$kMeanLimit" -v ll="$kLargestLimit" \
        'BEGIN { exit !(m <= mm && l <= ll) }'; then
        echo "within the decoders' rounding: $photo: mean $mean, largest $largest"
    else
        echo "FAIL $photo: the decoders differ by more than rounding (mean $mean, largest $largest)"
        failures=$((failures + 1))
    fi
done
echo "$failures failures"
[[ $failures -eq 0 ]]
