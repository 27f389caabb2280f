#!/usr/bin/env bash
# line_lengths.sh README HACKING: both are references a reader scans, so a line of README's
# "Damaged input" (its promises and tables) stays under 1,000 characters and a line of
# HACKING.md under 2,000.
set -u
export LC_ALL=C.UTF-8
readme=$1
hacking=$2
status=0

# The lines of FILE from the line matching FROM up to the next "## " heading (all with FROM
# empty) that are LIMIT characters or longer.
check() {
    local file=$1 limit=$2 from=$3 number=0 inside=false line
    [ -z "$from" ] && inside=true
    while IFS= read -r line; do
        number=$((number + 1))
        if [ -n "$from" ]; then
            [[ $line == "$from" ]] && inside=true
            [[ $line == "## "* ]] && inside=false
        fi
        if $inside && [ ${#line} -ge "$limit" ]; then
            echo "$file:$number: ${#line} characters, $limit or more"
            status=1
        fi
    done < "$file"
}

grep -qx '### Damaged input' "$readme" || { echo "$readme: no \"### Damaged input\" section"; exit 1; }
check "$readme" 1000 '### Damaged input'
check "$hacking" 2000 ''
exit $status
