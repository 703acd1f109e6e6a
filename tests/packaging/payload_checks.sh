# Checks shared by the install and package tests: CheckPayload ROOT SOURCE_DIR VERSION fails
# (exit 1) unless ROOT/usr holds the programs, their manual pages, the desktop files and the
# documents, each in the form its tools read and in step with the source tree and VERSION.
# Sourced, not run.

Fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The width and height that a PNG's header gives, as "W H".
PngSize() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || return 1
    od -An -tu4 --endian=big -j16 -N8 "$1" | xargs
}

# Whether FILE is gzip as `gzip -9n` writes it: no name, no time stamp, most compression.
# Only then are the same pages the same bytes in every build.
IsReproducibleGzip() {
    gzip -t "$1" 2>/dev/null || return 1
    # Magic, method 8, no flags (so no name), time 0, extra flags 2 (slowest, best).
    [ "$(od -An -tx1 -N9 "$1" | tr -d ' \n')" = 1f8b08000000000002 ]
}

# The text of SECTION in a rendered manual page on standard input: from its heading to the next.
ManSection() {
    awk -v section="$1" '/^[A-Z]/ { inside = ($0 == section); next } inside'
}

# The manual page of PROGRAM: compressed as Debian wants, free of groff and man warnings,
# with the sections a reader looks for, a whatis line, the release's version, and every
# option that PROGRAM --help names.
CheckManPage() {
    local usr=$1 program=$2 version=$3
    local page=$usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || Fail "no manual page at $page"
    IsReproducibleGzip "$page" || Fail "$page is not compressed with gzip -9n"
    local warnings
    warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1) || Fail "groff cannot read $page"
    [ -z "$warnings" ] || Fail "groff warns about $page: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || Fail "man warns about $page: $warnings"
    lexgrog "$page" | grep -F "\"$program - " >/dev/null || Fail "$page has no whatis line for $program: $(lexgrog "$page")"

    local text
    text=$(gzip -dc "$page" | groff -man -Tascii -P-cbou 2>/dev/null)
    local section
    for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" EXAMPLES FILES; do
        grep -qx "$section" <<<"$text" || Fail "$page has no $section section"
    done
    [[ "$(tail -n 1 <<<"$text")" == *"Ramure $version "* ]] || Fail "$page is not the page of Ramure $version"

    # Each option of the help is described: it starts an entry of the OPTIONS section.
    local options option
    options=$(sed -n 's/^  \(-[^ ]*\(, -[^ ]*\)*\)  .*/\1/p' < <("$usr/bin/$program" --help) | tr ',' ' ')
    [ -n "${options// /}" ] || Fail "$program --help names no option"
    for option in $options; do
        ManSection OPTIONS <<<"$text" | grep -E -- "^ {7}(.*[ ,])?$option( |,|$)" >/dev/null \
            || Fail "the OPTIONS of $page do not describe $option, which $program --help names"
    done
}

CheckPayload() {
    local usr=$1/usr source=$2 version=$3
    local program
    for program in ramure ramure-cli; do
        [ -x "$usr/bin/$program" ] || Fail "$usr/bin/$program is missing or not executable"
        CheckManPage "$usr" "$program" "$version"
    done
    # Each command of ramure-cli's help has its entry among the page's COMMANDS.
    local commands command
    commands=$(sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' < <("$usr/bin/ramure-cli" --help))
    [ -n "$commands" ] || Fail "ramure-cli --help names no command"
    for command in $commands; do
        gzip -dc "$usr/share/man/man1/ramure-cli.1.gz" | groff -man -Tascii -P-cbou 2>/dev/null \
            | ManSection COMMANDS | grep -E "^ {7}$command( |$)" >/dev/null \
            || Fail "the manual page of ramure-cli does not describe its command $command"
    done

    local desktop=$usr/share/applications/org.ramure.Ramure.desktop
    [ -f "$desktop" ] || Fail "no desktop entry at $desktop"
    local complaints
    complaints=$(desktop-file-validate "$desktop" 2>&1) || Fail "desktop-file-validate rejects $desktop: $complaints"
    [ -z "$complaints" ] || Fail "desktop-file-validate complains about $desktop: $complaints"
    # The entry must start the installed editor, show the installed icon and offer the
    # file type that the MIME package defines.
    local exec icon mimeTypes
    exec=$(sed -n 's/^Exec=//p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    mimeTypes=$(sed -n 's/^MimeType=//p' "$desktop")
    [ "$exec" = "ramure %f" ] || Fail "Exec is '$exec', not the editor with a file argument"
    [[ ";$mimeTypes" == *";text/x-ramure-tree;"* ]] || Fail "MimeType '$mimeTypes' lacks text/x-ramure-tree"

    local size found
    for size in 16 32 48 64 128 256; do
        local png=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || Fail "no $size pixel icon at $png"
        found=$(PngSize "$png") || Fail "$png is not a PNG"
        [ "$found" = "$size $size" ] || Fail "$png is $found pixels, not $size $size"
    done
    local svg=$usr/share/icons/hicolor/scalable/apps/$icon.svg
    [ -f "$svg" ] || Fail "no scalable icon at $svg"
    xmllint --noout "$svg" || Fail "$svg is not well-formed XML"

    # Build a MIME database from the installed package alone, as update-mime-database does
    # for /usr/share/mime, and read the type back from it.
    local mime=$1/mime-database
    mkdir -p "$mime/packages"
    cp "$usr/share/mime/packages/ramure-mime.xml" "$mime/packages/" || Fail "no MIME package installed"
    update-mime-database "$mime" 2>/dev/null
    grep -qx 'text/x-ramure-tree' "$mime/types" || Fail "the MIME database does not define text/x-ramure-tree"
    grep -q ':text/x-ramure-tree:\*\.tv$' "$mime/globs2" || Fail "*.tv files are not text/x-ramure-tree"
    grep -qx 'text/x-ramure-tree text/plain' "$mime/subclasses" || Fail "text/x-ramure-tree is not a kind of text/plain"
    rm -rf "$mime"

    # The AppStream data must be valid, pedantic hints aside, and name a desktop entry that
    # the tree holds. Its one hint: the id's capital letter, which many ids share.
    appstreamcli validate-tree --strict --no-net "$1" \
        || Fail "appstreamcli rejects the AppStream data under $1"
    local metainfo=$usr/share/metainfo/org.ramure.Ramure.metainfo.xml
    local release releaseDate
    release=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")
    releaseDate=$(xmllint --xpath 'string(/component/releases/release[1]/@date)' "$metainfo")
    [ "$release" = "$version" ] || Fail "the newest release in $metainfo is '$release', not $version"
    # Software centres show the screenshot from the project's site: it is the README's, at
    # the size that image has now, and the site is named as the home page.
    local homepage image width height
    homepage=$(xmllint --xpath 'string(/component/url[@type="homepage"])' "$metainfo")
    [[ "$homepage" == https://* ]] || Fail "$metainfo names no https home page: '$homepage'"
    image=$(xmllint --xpath 'string(/component/screenshots/screenshot[@type="default"]/image)' "$metainfo")
    [ "$image" = "${homepage%/}/docs/screenshot.png" ] || Fail "$metainfo shows '$image', not the README's screenshot"
    width=$(xmllint --xpath 'string(/component/screenshots/screenshot[@type="default"]/image/@width)' "$metainfo")
    height=$(xmllint --xpath 'string(/component/screenshots/screenshot[@type="default"]/image/@height)' "$metainfo")
    local shot
    shot=$(PngSize "$source/docs/screenshot.png") || Fail "docs/screenshot.png is no PNG"
    [ "$width $height" = "$shot" ] || Fail "$metainfo gives the screenshot as $width x $height, docs/screenshot.png is $shot"

    # The changelog is CHANGELOG.md, whose newest entry is this release, on the same day
    # as in the AppStream data. The package's own Debian changelog stands beside it.
    local doc=$usr/share/doc/ramure
    IsReproducibleGzip "$doc/changelog.gz" || Fail "$doc/changelog.gz is missing or not compressed with gzip -9n"
    gzip -dc "$doc/changelog.gz" | cmp -s - "$source/CHANGELOG.md" || Fail "$doc/changelog.gz is not CHANGELOG.md"
    local heading
    heading=$(grep -m1 '^## ' "$source/CHANGELOG.md")
    [ "$heading" = "## $version ($releaseDate)" ] \
        || Fail "CHANGELOG.md's newest entry is '$heading', not '## $version ($releaseDate)' as in $metainfo"
    IsReproducibleGzip "$doc/changelog.Debian.gz" || Fail "$doc/changelog.Debian.gz is missing or not compressed with gzip -9n"
    local debianVersion
    debianVersion=$(gzip -dc "$doc/changelog.Debian.gz" | dpkg-parsechangelog -l- --show-field Version) \
        || Fail "dpkg-parsechangelog cannot read $doc/changelog.Debian.gz"
    [[ "$debianVersion" =~ ^$version-[0-9]+$ ]] || Fail "the Debian changelog is of version '$debianVersion', not $version-N"

    # The window's translations, one built .qm for each .ts of the source, where the editor
    # looks for them from its own folder.
    local ts qm
    for ts in "$source"/translations/ramure_*.ts; do
        qm=$usr/share/ramure/translations/$(basename "$ts" .ts).qm
        [ "$(od -An -tx1 -N16 "$qm" 2>/dev/null | tr -d ' \n')" = 3cb86418caef9c95cd211cbf60a1bddd ] \
            || Fail "$qm, the translation built from $(basename "$ts"), is missing or not a Qt translation"
    done
    [ "$(find "$usr/share/ramure/translations" -type f | wc -l)" -eq "$(ls "$source"/translations/ramure_*.ts | wc -l)" ] \
        || Fail "$usr/share/ramure/translations holds other files than the translations"

    # The copyright file parses as Debian's machine-readable format and grants LICENSE.
    [ -f "$doc/copyright" ] || Fail "no copyright file at $doc/copyright"
    /usr/bin/python3 - "$doc/copyright" "$source/LICENSE" <<'EOF' || Fail "$doc/copyright does not grant LICENSE in Debian's format"
import sys
from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as file:
    copyright = Copyright(file, strict=True)
# The licence's own text: LICENSE from its permission notice on, as paragraphs.
with open(sys.argv[2], encoding="utf-8") as file:
    granted = file.read().split("Permission is hereby granted", 1)[1]
def Paragraphs(text):
    return [" ".join(paragraph.split()) for paragraph in text.split("\n\n") if paragraph.strip()]
paragraph = copyright.find_files_paragraph("app/cli_main.cpp")
if paragraph is None or "Ramure developers" not in paragraph.copyright:
    sys.exit("the program's files have no copyright holder")
# The text stands in the Files paragraph or in a License paragraph of the same name.
texts = [paragraph.license.text] + [licence.license.text for licence in copyright.all_license_paragraphs()
                                    if licence.license.synopsis == paragraph.license.synopsis]
text = next((text for text in texts if text.strip()), "")
if Paragraphs(text.split("Permission is hereby granted", 1)[-1]) != Paragraphs(granted):
    sys.exit("the licence text differs from LICENSE")
EOF
}
