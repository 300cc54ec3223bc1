#!/usr/bin/env bash
# bmp-suite-windows.sh LINUX_REELFORGE WINDOWS_REELFORGE TABLE
#
# Runs the Linux and the Windows reelforge (the latter under wine, in the WINEPREFIX of the
# environment) on every BMP Suite file, as the plain command, as --info and through --fit
# (the file made into a frame whatever its size), and compares
# what each says, its exit status and the bytes it writes. TABLE lists every file with the
# Linux program's verdict (accepted: the bitmap was read, whatever its size; refused: it is
# no bitmap the program loads) and, in a third column, why the two decoders may differ on it.
# A difference on any other file fails, as does a verdict or a file that the table does not
# know. Exit 77 (skipped) when BMP Suite or the Linux program is absent.
#
# BMPSUITE names the suite's folder (default: ../shared/testdata/bmpsuite beside the
# checkout); WINE the program that runs a Windows program (default: wine).
set -euo pipefail

if [[ $# -ne 3 ]]; then
    echo "usage: $0 LINUX_REELFORGE WINDOWS_REELFORGE TABLE" >&2
    exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
table=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
suite=${BMPSUITE:-$here/../../../shared/testdata/bmpsuite}
wine=${WINE:-wine}

if [[ ! -d $suite/g ]]; then
    echo "SKIPPED: BMP Suite not found at $suite (set BMPSUITE)"
    exit 77
fi
if [[ ! -x $linux ]]; then
    echo "SKIPPED: no Linux reelforge at $linux (build the Linux preset first, or set LINUX_BUILD_DIR)"
    exit 77
fi
if [[ ! -f $windows ]]; then
    echo "FAIL: no Windows reelforge at $windows" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each program gets its own copy of the suite and runs inside the file's folder, so that both
# are given the same arguments (no folder separator to convert) and write beside them.
cp -r "$suite" "$work/linux"
cp -r "$suite" "$work/windows"

declare -A verdicts reasons
while IFS=$'\t' read -r file verdict reason; do
    [[ -z $file || $file == \#* ]] && continue
    verdicts[$file]=$verdict
    reasons[$file]=${reason:-}
done <"$table"

# run NAME FOLDER ARGS...: runs one program in FOLDER; leaves its lines (CR LF read as LF)
# in $work/NAME.out and its exit status in $work/NAME.status.
run() {
    local name=$1 folder=$2
    shift 2
    local status=0
    if [[ $name == windows ]]; then
        (cd "$folder" && "$wine" "$windows" "$@") >"$work/$name.out" 2>&1 </dev/null || status=$?
    else
        (cd "$folder" && "$linux" "$@") >"$work/$name.out" 2>&1 </dev/null || status=$?
    fi
    # The formats --fit names are each build's decoders', and so is a decoder's own reason for
    # refusing a file: lines the builds word alike but for those.
    sed -i -e 's/\r$//' -e 's/; --fit reads .* pictures and folders of them/; --fit reads …/' \
        -e 's/data is damaged or cut short (.*);/data is damaged or cut short (…);/' "$work/$name.out"
    echo "$status" >"$work/$name.status"
}

# The verdict of the plain command from its status and line.
verdictOf() {
    local status line
    status=$(cat "$work/$1.status")
    line=$(head -n 1 "$work/$1.out")
    if [[ $status == 0 || $line == "Wrong image dimensions for "* ]]; then
        echo accepted
    elif [[ $line == "Error Loading Image "* ]]; then
        echo refused
    else
        echo "unexpected (status $status: $line)"
    fi
}

# same MODE FILE: whether both programs said the same, ended alike and wrote the same bytes.
same() {
    local folder=$(dirname "$2") base=$(basename "$2")
    cmp -s "$work/linux.out" "$work/windows.out" &&
        cmp -s "$work/linux.status" "$work/windows.status" || return 1
    local left=$work/linux/$folder/out.ani right=$work/windows/$folder/out.ani
    if [[ -e $left || -e $right ]]; then
        cmp -s "$left" "$right" || return 1
    fi
    return 0
}

failures=0
differing=0
checked=0
cd "$work/linux"
mapfile -t files < <(find . -name '*.bmp' -type f | sed 's|^\./||' | LC_ALL=C sort)
for file in "${files[@]}"; do
    folder=$(dirname "$file")
    base=$(basename "$file")
    if [[ -z ${verdicts[$file]+known} ]]; then
        echo "FAIL $file: not in $table"
        failures=$((failures + 1))
        continue
    fi
    for mode in plain info fit; do
        rm -f "$work/linux/$folder/out.ani" "$work/windows/$folder/out.ani"
        case $mode in
            plain) arguments=(out.ani "$base") ;;
            info) arguments=(--info "$base") ;;
            fit) arguments=(--fit out.ani "$base") ;;
        esac
        run linux "$work/linux/$folder" "${arguments[@]}"
        run windows "$work/windows/$folder" "${arguments[@]}"
        if [[ $mode == plain ]]; then
            verdict=$(verdictOf linux)
            if [[ $verdict != "${verdicts[$file]}" ]]; then
                echo "FAIL $file: Linux verdict $verdict, the table says ${verdicts[$file]}"
                failures=$((failures + 1))
            fi
        fi
        if same "$mode" "$file"; then
            continue
        fi
        if [[ -n ${reasons[$file]} ]]; then
            echo "differs as listed: $file ($mode): ${reasons[$file]}"
            differing=$((differing + 1))
            continue
        fi
        echo "FAIL $file ($mode): the builds differ"
        echo "  Linux   (status $(cat "$work/linux.status")): $(head -n 3 "$work/linux.out")"
        echo "  Windows (status $(cat "$work/windows.status")): $(head -n 3 "$work/windows.out")"
        failures=$((failures + 1))
    done
    checked=$((checked + 1))
done
for file in "${!verdicts[@]}"; do
    if [[ ! -f $work/linux/$file ]]; then
        echo "FAIL $file: in $table, not in BMP Suite"
        failures=$((failures + 1))
    fi
done

echo "$checked files, $differing runs differing as listed, $failures failures"
[[ $failures -eq 0 ]]
