# Checks shared by the install and package tests: CheckPayload ROOT fails (exit 1) unless
# ROOT/usr holds the programs and the desktop files, each in the form desktop tools read.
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

CheckPayload() {
    local usr=$1/usr
    local program
    for program in ramure ramure-cli; do
        [ -x "$usr/bin/$program" ] || Fail "$usr/bin/$program is missing or not executable"
    done

    local desktop=$usr/share/applications/ramure.desktop
    [ -f "$desktop" ] || Fail "no desktop entry at $desktop"
    desktop-file-validate "$desktop" || Fail "desktop-file-validate rejects $desktop"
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

    # The AppStream data must be valid and name a desktop entry that the tree holds. Its
    # id is the desktop id "ramure", not a reverse domain name: that one note is accepted.
    appstreamcli validate-tree --no-net --override=cid-desktopapp-is-not-rdns=info "$1" \
        || Fail "appstreamcli rejects the AppStream data under $1"
}
