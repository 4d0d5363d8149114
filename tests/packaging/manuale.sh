#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page: groff renders it with no warning, every option that --help lists is in it,
# set in bold as an option, and each command of its EXAMPLES is one line on an 80-column
# terminal, to be pasted whole. Usage: manuale.sh MANUAL_PAGE BINARY
set -eu
page=$1 binary=$2
warnings=$(groff -ww -z -man "$page" 2>&1) || { echo "$warnings"; exit 1; }
[ -z "$warnings" ] || { echo "groff warns:"; echo "$warnings"; exit 1; }
options=$("$binary" --help | grep -o -E '(^|[ ,|[])--?[a-z][a-z-]*' | sed 's/^[ ,|[]//' | sort -u)
[ -n "$options" ] || { echo "--help lists no option"; exit 1; }
missing=0
for option in $options; do
    grep -q -F "\\fB$option\\fR" "$page" || { echo "not in the manual page: $option"; missing=1; }
done
[ "$missing" = 0 ]
version=$("$binary" --version | sed 's/^ftes-charts //')
grep -q -F "ftes-charts $version" "$page" || { echo "the manual page is not of version $version"; exit 1; }
# EXAMPLES: the lines of its literal blocks as groff gets them, and the section as a terminal
# of 80 columns shows it.
literal=$(sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$page" | sed -n '/^\.nf/,/^\.fi/p' |
    grep -v '^\.' | sed 's/\\&//g; s/\\e/\\/g; s/\\-/-/g')
[ -n "$literal" ] || { echo "EXAMPLES holds no command"; exit 1; }
shown=$(groff -man -Tutf8 -rLL=80n -P-cbou "$page" 2>/dev/null | sed -n '/^EXAMPLES/,/^[A-Z]/p' |
    sed 's/^ *//')
echo "$literal" | while IFS= read -r line; do
    echo "$shown" | grep -qxF "$line" || { echo "EXAMPLES: not one line as shown: $line"; exit 1; }
done
echo "manual page: no groff warning; EXAMPLES one line each; options:" $options
