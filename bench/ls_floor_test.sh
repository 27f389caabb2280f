#!/bin/sh
# The floor prints what zt's listing prints, in zt's ASCII form, for the sound D64 fixtures: a
# floor that read less or other than the listing would measure nothing.
#   ls_floor_test.sh LS_FLOOR ZT FIXTURES
set -eu
floor=$1
zt=$2
fixtures=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/images"
for name in arc_checksum archives blank full lynx picked sfx t; do cp "$fixtures/$name.d64" "$dir/images/"; done
"$floor" "$dir/images" >"$dir/floor.txt"
"$zt" ls -R --ascii --Xcolor "$dir/images" >"$dir/zt.txt"
diff "$dir/zt.txt" "$dir/floor.txt"
