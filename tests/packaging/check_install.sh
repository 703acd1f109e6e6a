#!/usr/bin/env bash
# Installs the build into an empty prefix and checks that every file a desktop, man and
# the package's users need is there and valid. Usage: check_install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/payload_checks.sh"
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
CheckPayload "$work" "$source" "$version"
echo "install tree holds the programs, manual pages, desktop entry, icons, MIME type, AppStream data, translations and documents"
