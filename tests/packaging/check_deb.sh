#!/usr/bin/env bash
# Builds the Debian package with CPack, has lintian judge it, reads its control fields,
# unpacks it into an empty root and runs the programs from there.
# Usage: check_deb.sh BUILD_DIR SOURCE_DIR VERSION SANITIZED HARDENED (each 1 or 0)
set -euo pipefail
source "$(dirname "$0")/payload_checks.sh"
source "$(dirname "$0")/wayland_session.sh"
build=$1 source=$2 version=$3 sanitized=$4 hardened=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; Fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || Fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = ramure ] || Fail "package name is not ramure"
# The release's version with the package's revision, as its Debian changelog says.
packageVersion=$(dpkg-deb -f "$deb" Version)
[[ "$packageVersion" =~ ^$version-[0-9]+$ ]] || Fail "package version $packageVersion is not $version-N"
changelogVersion=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/ramure/changelog.Debian.gz | gzip -dc \
    | dpkg-parsechangelog -l- --show-field Version)
[ "$changelogVersion" = "$packageVersion" ] || Fail "the Debian changelog is of $changelogVersion, the package of $packageVersion"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || Fail "wrong architecture"
depends=$(dpkg-deb -f "$deb" Depends)
dependNames=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# The sanitized build links the sanitizer runtimes, so its package must pull them in too.
needed=(libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libc6 libstdc++6)
[ "$sanitized" = 1 ] && needed+=(libasan8 libubsan1)
for package in "${needed[@]}"; do
    grep -qxF "$package" <<<"$dependNames" || Fail "Depends lacks $package: $depends"
done
# The platform plugins beyond X11, and what the window and the online check only open,
# are recommended: an install without them still starts.
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in qt6-wayland qt6-translations-l10n libcurl4 libidn2-0; do
    tr ',|' '\n\n' <<<"$recommends" | sed 's/^ *//; s/[ (].*//' | grep -qxF "$package" \
        || Fail "Recommends lacks $package: $recommends"
done
homepage=$(dpkg-deb -f "$deb" Homepage)
[[ "$homepage" == https://* ]] || Fail "the package names no https home page: '$homepage'"
# Everything goes under /usr, nothing under /usr/local or a build folder.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || Fail "files outside /usr: $outside"

# lintian finds no error or warning in any build. The package as built for users passes
# without a word, pedantic notes included, but for the tags that the package's overrides
# explain, and for spelling-error-in-binary: the optimiser of a Release build stores a
# message's bytes in overlapping pieces, which read as words the message does not hold
# ("leat least" for "at least"). A build with the sanitizers or without the hardening
# flags lacks the hardening on purpose: there, errors and warnings alone fail.
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
    || { grep -v 'running with root privileges' "$work/lintian.log" >&2; Fail "lintian rejects $(basename "$deb") with errors or warnings"; }
if [ "$sanitized" = 0 ] && [ "$hardened" = 1 ]; then
    notes=$(grep -E '^[IPX]: ' "$work/lintian.log" | grep -v -E '^I: [^ ]+ spelling-error-in-binary ' || true)
    [ -z "$notes" ] || Fail "lintian notes about $(basename "$deb"): $notes"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
CheckPayload "$root" "$source" "$version"

# The unpacked programs run on their own, without the build tree.
cli=$root/usr/bin/ramure-cli
[ "$("$cli" --version)" = "ramure-cli $version" ] || Fail "ramure-cli --version printed '$("$cli" --version)'"
"$cli" export "$source/examples/site.tv" "$work/menu.txt" || Fail "the packaged ramure-cli cannot export"
"$build/ramure-cli" export "$source/examples/site.tv" "$work/menu-built.txt"
cmp "$work/menu.txt" "$work/menu-built.txt" || Fail "the packaged ramure-cli exports differently from the built one"
editor=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/ramure" --version 2>/dev/null) || Fail "the packaged editor does not start"
[ "$editor" = "Ramure $version" ] || Fail "ramure --version printed '$editor'"
# A Wayland session's platform is Wayland's, whose plugin the package recommends.
WaylandWindowComesUp "$work" "$root/usr/bin/ramure" "$source/examples/site.tv"
echo "$(basename "$deb"): control fields, contents and unpacked programs are right, the editor under Wayland too"
