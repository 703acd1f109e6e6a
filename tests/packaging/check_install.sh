#!/usr/bin/env bash
# Installs the build into an empty prefix and checks that every file a desktop needs is
# there and valid. Usage: check_install.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/payload_checks.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
CheckPayload "$work"
echo "install tree holds the programs, desktop entry, icons, MIME type and AppStream data"
