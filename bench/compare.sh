#!/usr/bin/env bash
# Times zt beside the tools and floors it is measured against, on a corpus of
# D64 images written by cc1541 (and G64 copies of some), and prints one table:
# each row's zt figure, the reference figure and their ratio. Times are the
# best of RUNS runs (page cache warm); per-process rows divide a loop of
# LOOPS starts of each command. Peer tools that are missing leave their row out.
# The ls -R row stands beside a C floor built with the benchmarks (bench/ls_floor.c, found beside
# ZT as bench/ls_floor or named by LS_FLOOR). The unar rows expand a Lynx archive cbmconvert
# writes from the corpus and the 150,000-byte lh1 archive of the test fixtures. The DNP rows
# list a fixture padded to 16 MiB and 4 GiB, and DNPs whose root holds 5,120 and 20,480
# subdirectories (bench/wide_dnp.py). The hard-disk rows read a DHD
# and an IDE64 image padded to 512 MiB (and, for peak memory, to 4 GiB) with
# truncate, so they take no room on disk; a copy of the IDE64 one has a partition
# as large as the image, which cat writes and ls -f ffid describes. file, render
# and view of them are measured beside ls of the same image, and so are zip, unar
# and test, which refuse the 4 GiB ones.
# With --baseline OLD every row also runs the zt OLD, and the table gains its
# column and the ratio of the two: a change is measured beside main.
#   bench/compare.sh [ZT] [DIR] [--baseline OLD]   (ZT defaults to build/zt; DIR keeps the corpus)
#   RUNS=5 LOOPS=200 COUNT=1000 bench/compare.sh build/zt /tmp/zt-corpus --baseline ../main/build/zt
set -euo pipefail
export LC_ALL=C
here=$(realpath "$(dirname "$0")")
positional=()
baseline=
while (($#)); do
    case $1 in
        --baseline) baseline=$(realpath "${2:?compare.sh: --baseline needs a zt}"); shift 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
zt=$(realpath "${positional[0]:-build/zt}")
lzh=$here/../tests/data/archive/big.lzh
dir=${positional[1]:-$(mktemp -d)}
runs=${RUNS:-5}
loops=${LOOPS:-200}
count=${COUNT:-1000}
gcr_count=$((count < 100 ? count : 100))
command -v cc1541 >/dev/null || { echo "compare.sh: cc1541 is needed to build the corpus" >&2; exit 1; }
for z in "$zt" $baseline; do [ -x "$z" ] || { echo "compare.sh: no zt at $z" >&2; exit 1; }; done
mkdir -p "$dir/corpus" "$dir/d64" "$dir/g64"
dir=$(realpath "$dir")
cd "$dir"

# The corpus: 3 files an image, names unique across images so that extracting
# them all into one folder renames nothing.
printf '\001\010\013\010\012\000\231\042HI\042\000\000\000' >hello.prg
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 40)' >data.seq
for ((i = 0; i < count; i++)); do
    sub=corpus/$((i / 100))
    image=$sub/disk$i.d64
    mkdir -p "$sub"
    extra=()
    if ((i < gcr_count)); then extra=(-g "g64/disk$i.g64"); fi
    [ -f "$image" ] || cc1541 -q -n "disk $i" -i "$((i % 100)) 2a" "${extra[@]}" \
        -f "hello $i" -w hello.prg -f "data $i" -T SEQ -w data.seq -f "more $i" -w hello.prg "$image" >/dev/null
    if ((i < gcr_count)); then cp "$image" d64/; fi
done
images=(corpus/*/*.d64)
one=corpus/0/disk1.d64
selectors=()
for image in "${images[@]}"; do selectors+=("$image:*"); done

# Best wall time in seconds of $runs runs of the command; `fresh` is run
# untimed before each (a new output folder).
fresh=:
best() {
    local result=
    for ((r = 0; r < runs; r++)); do
        $fresh
        local start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1 </dev/null || true
        local end=$EPOCHREALTIME
        result=$(awk -v a="$start" -v b="$end" -v r="$result" 'BEGIN { t = b - a; print (r == "" || t < r) ? t : r }')
    done
    echo "$result"
}
repeat() { for ((l = 0; l < loops; l++)); do "$@"; done; }
per_loop() { awk -v t="$(best "$@")" -v n="$loops" 'BEGIN { print t / n }'; }
per_process() { per_loop repeat "$@"; }
peak_kib() { /usr/bin/time -f %M -o "$dir/peak" "$@" >/dev/null 2>&1 </dev/null || true; tail -n1 "$dir/peak"; }
new_output() { rm -rf "${out:-}"; out=$dir/out.$((++outputs)); mkdir -p "$out"; }
outputs=0

# The figure of one zt: `figure` is evaluated with $z naming it.
zt_figure() { local z=$1; eval "$2"; }
format() {  # value, unit
    awk -v a="$1" -v u="$2" 'BEGIN {
        if (a == "") { printf "—"; exit }
        scale = (u == "ms") ? 1000 : 1; fmt = (u == "ms") ? "%.2f" : (u == "KiB" ? "%.0f" : "%.3f")
        printf fmt " %s", a * scale, u }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) printf "—"; else printf "%.2f×", a / b }'; }
# work, zt figure (an expression of $z), reference, reference figure, unit; a row
# whose baseline figure is "-" does not run the baseline (it cannot: too large).
row() {
    local new old= ref
    new=$(zt_figure "$zt" "$2")
    ref=$(format "$4" "$5")
    if [ -z "$baseline" ]; then
        echo "| $1 | $(format "$new" "$5") | $3: $ref | $(ratio "$new" "$4") |"
        return
    fi
    [ "${6:-}" = - ] || old=$(zt_figure "$baseline" "$2")
    echo "| $1 | $(format "$new" "$5") | $(format "$old" "$5") | $(ratio "$new" "$old") | $3: $ref | $(ratio "$new" "$4") |"
}

if [ -n "$baseline" ]; then
    echo "| work | zt | baseline | ratio | reference | ratio |"
    echo "|---|---|---|---|---|---|"
else
    echo "| work | zt | reference | ratio |"
    echo "|---|---|---|---|"
fi
row "zt ls -R of the $count" 'best "$z" ls -R corpus' \
    "opening each file and reading 1 byte" "$(best find corpus -name '*.d64' -exec head -c1 {} +)" s
# The floor: a C program built beside zt that makes the listing's system calls and prints its lines.
floor=${LS_FLOOR:-$(dirname "$zt")/bench/ls_floor}
if [ -x "$floor" ]; then
    row "zt ls -R of the $count" 'best "$z" ls -R corpus' "the C floor reading each header and directory" \
        "$(best "$floor" corpus)" s
fi
if command -v cbmconvert >/dev/null; then
    fresh=new_output
    cbm() { (cd "$out" && cbmconvert -N -d "${images[@]/#/$dir/}"); }
    row "zt cat of every file ($((count * 3)) entries)" 'best "$z" cat "${selectors[@]}"' \
        "cbmconvert -N -d extracting them" "$(best cbm)" s
    fresh=:
fi
row "zt fgrep -h deadbeef over the $count" 'best "$z" fgrep -h deadbeef "${images[@]}"' \
    "grep -r -c -a -F xyzzy" "$(best grep -r -c -a -F xyzzy corpus)" s
row "zt ls one.d64, per process" 'per_process "$z" ls "$one"' "cc1541 one.d64" "$(per_process cc1541 "$one")" ms
if [ -x /usr/bin/time ]; then
    for n in 1 100; do
        mkdir -p "first$n"
        for image in "${images[@]:0:n}"; do cp "$image" "first$n/"; done
    done
    for n in 1 100; do
        row "peak memory, zt ls -R of $n" 'peak_kib "$z" ls -R "first$n/"' "zt ls -R of $count" \
            "$(peak_kib "$zt" ls -R corpus)" KiB
    done
    row "peak memory, zt ls one.d64" 'peak_kib "$z" ls "$one"' "cc1541 one.d64" "$(peak_kib cc1541 "$one")" KiB
fi
row "zt ls -R of $gcr_count G64" 'best "$z" ls -R g64' "zt ls -R of the $gcr_count D64 they were made from" \
    "$(best "$zt" ls -R d64)" s
# Every track of this NBZ keeps the syncs of its first sector alone: its revolutions are found
# by their period.
gcr_fixtures=$here/../tests/data/g64
row "zt ls of an NBZ whose tracks have few syncs, per process" 'per_process "$z" ls "$gcr_fixtures/few_syncs.nbz"' \
    "zt ls of the clean NBZ" "$(per_process "$zt" ls "$gcr_fixtures/base.nbz")" ms

# Hard-disk images: the test fixtures' DHD and IDE64 image padded with truncate. A 4 GiB
# image is measured for peak memory with the new zt alone (one holding it whole needs 9 GB).
python3 -B "$here/../tests/data/cmd/make_large_images.py" hard >/dev/null
for size in 512M 4G; do
    cp hard/big.dhd "big$size.dhd" && truncate -s "$size" "big$size.dhd"
    cp "$here/../tests/data/cmd/x.hdd" "big$size.hdd" && truncate -s "$size" "big$size.hdd"
    # A copy whose partition PART1 ends where the image does (its end sector at byte 1045).
    cp "big$size.hdd" "part$size.hdd"
    python3 -c 'import os, sys; f = open(sys.argv[1], "r+b"); f.seek(1045)
f.write((os.path.getsize(sys.argv[1]) // 512 - 1).to_bytes(3, "big"))' "part$size.hdd"
done
# GNU grep stops at its first match when it writes to /dev/null: it counts into a file here.
grep_count() { grep -c -a -F HELLO "$1" >"$dir/grep.count"; }
for kind in dhd hdd; do
    image=big512M.$kind
    grep_time=$(best grep_count "$image")
    row "zt fgrep -c -a HELLO of a 512 MiB ${kind^^}" 'best "$z" fgrep -c -a HELLO "$image"' \
        "grep -c -a -F HELLO" "$grep_time" s
    row "zt bam of a 512 MiB ${kind^^}" 'best "$z" bam "$image"' "grep -c -a -F HELLO" "$grep_time" s
    if [ -x /usr/bin/time ]; then
        grep_peak=$(peak_kib grep -c -a -F HELLO "$image")
        for command in "fgrep -c -a HELLO" bam "ls -D"; do
            row "peak memory, zt $command of a 512 MiB ${kind^^}" 'peak_kib "$z" $command "$image"' \
                "grep -c -a -F HELLO" "$grep_peak" KiB
        done
        # Beside the 512 MiB figure: flat in the image's size (grep of 4 GiB would need 8 GB).
        for command in "fgrep -c -a HELLO" bam; do
            row "peak memory, zt $command of a 4 GiB ${kind^^}" 'peak_kib "$z" $command "big4G.$kind"' \
                "of the 512 MiB one" "$(peak_kib "$zt" $command "$image")" KiB -
        done
    fi
done
# A DNP opens by its extension: ls of one of 16 MiB beside its 128 KiB original, 100 of them beside
# 100 originals, and of 4 GiB for peak memory (the baseline may read it whole: it is left out).
dnp_fixture=$here/../tests/data/cmd/tree.dnp
mkdir -p dnp16M dnp128K
for ((i = 0; i < 100; i++)); do
    cp "$dnp_fixture" "dnp128K/tree$i.dnp"
    cp "$dnp_fixture" "dnp16M/tree$i.dnp" && truncate -s 16711680 "dnp16M/tree$i.dnp"
done
cp "$dnp_fixture" big4G.dnp && truncate -s 4G big4G.dnp
row "zt ls of a 16 MiB DNP, per process" 'per_process "$z" ls dnp16M/tree0.dnp' "zt ls of its 128 KiB original" \
    "$(per_process "$zt" ls dnp128K/tree0.dnp)" ms
row "zt ls -R of 100 16 MiB DNP" 'best "$z" ls -R dnp16M' "zt ls -R of their 128 KiB originals" \
    "$(best "$zt" ls -R dnp128K)" s
if [ -x /usr/bin/time ]; then
    row "peak memory, zt ls of a 16 MiB DNP" 'peak_kib "$z" ls dnp16M/tree0.dnp' "zt ls of its 128 KiB original" \
        "$(peak_kib "$zt" ls dnp128K/tree0.dnp)" KiB
    row "peak memory, zt ls of a 4 GiB DNP" 'peak_kib "$z" ls big4G.dnp' "of the 16 MiB one" \
        "$(peak_kib "$zt" ls dnp16M/tree0.dnp)" KiB -
fi
# Wide trees: a DNP whose root holds N subdirectories, built once into DIR. Each figure of
# 20,480 beside four times the one of 5,120: a ratio above 1 is cost growing faster than the tree.
for n in 5120 20480; do [ -f "wide$n.dnp" ] || python3 -B "$here/wide_dnp.py" "$n" "wide$n.dnp"; done
times4() { awk -v t="$1" 'BEGIN { print 4 * t }'; }
tree_time=$(best "$zt" ls "$dnp_fixture")
for command in ls "ls -l -D"; do
    row "zt $command of a DNP of 5,120 subdirectories" 'best "$z" $command wide5120.dnp' "zt ls of tree.dnp" \
        "$tree_time" s
    row "zt $command of a DNP of 20,480 subdirectories" 'best "$z" $command wide20480.dnp' \
        "4 × the one of 5,120" "$(times4 "$(best "$zt" $command wide5120.dnp)")" s
    if [ -x /usr/bin/time ]; then
        row "peak memory, zt $command of a DNP of 20,480 subdirectories" 'peak_kib "$z" $command wide20480.dnp' \
            "4 × the one of 5,120" "$(times4 "$(peak_kib "$zt" $command wide5120.dnp)")" KiB
    fi
done

# Identification, render's listing and view's refusal read what the detectors look at, as ls
# opens the image: each beside ls of the same image, and of 4 GiB beside the 512 MiB one.
for kind in dhd hdd; do
    image=big512M.$kind
    for command in file render view; do
        row "zt $command of a 512 MiB ${kind^^}" 'best "$z" $command "$image"' "zt ls of it" \
            "$(best "$zt" ls "$image")" s
        [ -x /usr/bin/time ] && row "peak memory, zt $command of a 512 MiB ${kind^^}" \
            'peak_kib "$z" $command "$image"' "zt ls of it" "$(peak_kib "$zt" ls "$image")" KiB
        row "zt $command of a 4 GiB ${kind^^}" 'best "$z" $command "big4G.$kind"' "of the 512 MiB one" \
            "$(best "$zt" $command "$image")" s -
        [ -x /usr/bin/time ] && row "peak memory, zt $command of a 4 GiB ${kind^^}" \
            'peak_kib "$z" $command "big4G.$kind"' "of the 512 MiB one" "$(peak_kib "$zt" $command "$image")" KiB -
    done
done
# zip, unar and test refuse a hard-disk image by what identification reads of it.
for kind in dhd hdd; do
    image=big4G.$kind
    for refusal in "zip -B $image refused" "unar $image refused.d64" "test $image"; do
        work="${refusal%% $image*}"
        row "zt $work of a 4 GiB ${kind^^} (refused)" 'best "$z" $refusal' "zt ls of it" "$(best "$zt" ls "$image")" s
        [ -x /usr/bin/time ] && row "peak memory, zt $work of a 4 GiB ${kind^^} (refused)" 'peak_kib "$z" $refusal' \
            "zt ls of it" "$(peak_kib "$zt" ls "$image")" KiB
    done
done
if [ -x /usr/bin/time ]; then
    row "peak memory, zt cat of a 512 MiB IDE64 partition" 'peak_kib "$z" cat part512M.hdd:PART1' \
        "grep -c -a -F HELLO" "$(peak_kib grep -c -a -F HELLO part512M.hdd)" KiB
    row "peak memory, zt cat of a 4 GiB IDE64 partition" 'peak_kib "$z" cat part4G.hdd:PART1' \
        "of the 512 MiB one" "$(peak_kib "$zt" cat part512M.hdd:PART1)" KiB -
    # The description field looks at the partition's first and last bytes.
    row "peak memory, zt ls -f ffid,name of a 512 MiB IDE64 partition" 'peak_kib "$z" ls -f ffid,name part512M.hdd' \
        "zt ls of it" "$(peak_kib "$zt" ls part512M.hdd)" KiB
    row "peak memory, zt ls -f ffid,name of a 4 GiB IDE64 partition" 'peak_kib "$z" ls -f ffid,name part4G.hdd' \
        "of the 512 MiB one" "$(peak_kib "$zt" ls -f ffid,name part512M.hdd)" KiB -
fi

if command -v disk2zip >/dev/null && command -v zip2disk >/dev/null; then
    zips=("${images[@]:0:200}")
    mkdir -p zips
    zip_zt() { for ((i = 0; i < ${#zips[@]}; i++)); do "$1" zip -q -B "${zips[i]}" "zips/zt$i"; done; }
    zip_peer() { for ((i = 0; i < ${#zips[@]}; i++)); do disk2zip -i 532e "${zips[i]}" "zips/peer$i"; done; }
    unzip_zt() { for ((i = 0; i < ${#zips[@]}; i++)); do "$1" unzip -q "zips/peer$i" "zips/zt$i.d64"; done; }
    unzip_peer() { for ((i = 0; i < ${#zips[@]}; i++)); do zip2disk "zips/peer$i" "zips/peer$i.d64"; done; }
    row "zt zip -B of ${#zips[@]} D64" 'best zip_zt "$z"' "disk2zip -i 532e" "$(best zip_peer)" s
    row "zt unzip of ${#zips[@]} sets" 'best unzip_zt "$z"' "zip2disk" "$(best unzip_peer)" s
fi
lynx_images=("${images[@]:0:12}")
rm -f bench.lnx
if command -v cbmconvert >/dev/null && cbmconvert -L bench.lnx -d "${lynx_images[@]}" >/dev/null 2>&1; then
    fresh=new_output
    unar_lynx() { for ((l = 0; l < loops; l++)); do "$1" unar -q bench.lnx "$out/$l.d64"; done; }
    peer_lynx() { for ((l = 0; l < loops; l++)); do cbmconvert -D4 "$out/$l.d64" -l bench.lnx; done; }
    row "zt unar of a Lynx archive of $((${#lynx_images[@]} * 3)) files, per process" 'per_loop unar_lynx "$z"' \
        "cbmconvert -D4 -l into a D64" "$(per_loop peer_lynx)" ms
    fresh=:
fi
if command -v lhasa >/dev/null; then
    fresh=new_output
    unar_lzh() { for ((l = 0; l < loops; l++)); do "$1" unar -q "$lzh" "$out/$l.d64"; done; }
    peer_lzh() { for ((l = 0; l < loops; l++)); do lhasa -xqw="$out/$l" "$lzh"; done; }
    row "zt unar of a 150,000-byte lh1 file, per process" 'per_loop unar_lzh "$z"' "lhasa -x" "$(per_loop peer_lzh)" ms
    fresh=:
fi
