#!/usr/bin/env bash
# The accessible navigation in headless Chromium: installs the test-only npm tools into a
# folder of the build (once, then kept), writes the navigations with ramure-cli and runs
# check_nav.mjs on them. Exits 77, which CTest counts as skipped, only when npm cannot
# fetch the tools.
# Usage: run_check.sh RAMURE_CLI SOURCE_DIR TOOLS_DIR WORK_DIR CHROMIUM
set -euo pipefail
cli=$1 source=$2 tools=$3 work=$4 chromium=$5
here=$(dirname "$0")

if ! cmp -s "$here/package.json" "$tools/package.json" || [ ! -d "$tools/node_modules/axe-core" ] \
    || [ ! -d "$tools/node_modules/puppeteer-core" ]; then
    mkdir -p "$tools"
    cp "$here/package.json" "$tools/package.json"
    if ! (cd "$tools" && npm install --no-audit --no-fund --no-package-lock >npm.log 2>&1); then
        echo "SKIP: npm could not install axe-core and puppeteer-core:"
        tail -5 "$tools/npm.log"
        rm -f "$tools/package.json"
        exit 77
    fi
fi

rm -rf "$work"
mkdir -p "$work"
# An outline of 200 entries on 3 levels: 10 folders of 4 folders of 4 documents, each folder
# with its own page.
{
    for a in $(seq 1 10); do
        printf 'Section %s | s%s.html | Section %s\n' "$a" "$a" "$a"
        for b in 1 2 3 4; do
            printf '\tPart %s.%s | s%s/p%s.html\n' "$a" "$b" "$a" "$b"
            for c in 1 2 3 4; do
                printf '\t\tPage %s.%s.%s | s%s/p%s/%s.html | Page %s.%s.%s\n' "$a" "$b" "$c" "$a" "$b" "$c" "$a" "$b" "$c"
            done
        done
    done
} >"$work/large.txt"
"$cli" convert "$work/large.txt" "$work/large.tv"
"$cli" export --to nav "$source/examples/site.tv" "$work/site.nav"
"$cli" export --to nav "$work/large.tv" "$work/large.nav"
NODE_PATH="$tools/node_modules" node "$here/check_nav.mjs" "$tools/node_modules" "$work" "$chromium" \
    site.nav large.nav
