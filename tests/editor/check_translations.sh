#!/usr/bin/env bash
# The translation files are in step with the window's tr() calls: lupdate, run over a
# copy, changes nothing (no text new to translate, none gone), and no translation is left
# unfinished. Usage: check_translations.sh SOURCE_DIR LUPDATE
set -euo pipefail
source=$1 lupdate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
cp "$source"/translations/ramure_*.ts "$work"/
LUPDATE=$lupdate "$source"/scripts/update-translations "$work"
for file in "$source"/translations/ramure_*.ts; do
    name=$(basename "$file")
    if ! diff -u "$file" "$work/$name" >"$work/$name.diff"; then
        echo "FAIL: $name is not in step with the tr() calls; run scripts/update-translations and translate:" >&2
        cat "$work/$name.diff" >&2
        status=1
    fi
    if grep -nE 'type="(unfinished|vanished|obsolete)"' "$file" >&2; then
        echo "FAIL: $name holds the entries above, unfinished or no longer used" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "the translation files hold every text of the window, each translated"
exit $status
