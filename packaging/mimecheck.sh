#!/bin/sh
# packaging/mimecheck.sh FILE: builds a MIME database of FILE alone and
# checks that it gives *.dvg its type; fails on any complaint of the builder.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/packages"
cp "$1" "$work/packages/"
# The folder is searched for types, or the builder warns that it is not.
XDG_DATA_DIRS=$(dirname "$work") XDG_DATA_HOME=$(dirname "$work") update-mime-database "$work" > "$work/log" 2>&1 \
    || { cat "$work/log"; exit 1; }
if [ -s "$work/log" ]; then cat "$work/log"; exit 1; fi
grep -q '^50:application/x-duvora-game:\*\.dvg$' "$work/globs2" || { cat "$work/globs2"; exit 1; }
grep -q 'application/x-duvora-game' "$work/magic"
