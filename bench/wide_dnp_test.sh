#!/bin/sh
# wide_dnp.py writes a sound tree: zt lists each subdirectory once, in order, across the root's
# directory blocks, and walks them all without a warning.
#   wide_dnp_test.sh ZT
set -eu
zt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 -B "$(dirname "$0")/wide_dnp.py" 20 "$dir/wide.dnp"
"$zt" ls -q "$dir/wide.dnp" | grep ' DIR ' | sed 's/^2    "\(D[0-9]*\)".*/\1/' >"$dir/names.txt"
seq 0 19 | sed 's/^/D/' | diff - "$dir/names.txt"
"$zt" ls -D "$dir/wide.dnp" 2>&1 >/dev/null | grep -v '^notice: ' >"$dir/warnings.txt" || true
[ ! -s "$dir/warnings.txt" ] || { cat "$dir/warnings.txt"; exit 1; }
