#!/usr/bin/env bash
# Completes ramure-cli command lines with the bash and the zsh completion of an install
# tree, each found the way its shell finds it, in a folder of tree files, menu scripts
# and other files. Usage: check_completion.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/payload_checks.sh"
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
share=$work/usr/share
mkdir -p "$work/home" "$work/site/pages"
cd "$work/site"
touch site.tv old.tv menu.txt page.html sitemap.xml

# The words that bash offers for the end of LINE, sorted, on one line. bash-completion
# loads the completion on demand from XDG_DATA_DIRS, by the command's name.
BashCompletions() {
    HOME=$work/home XDG_DATA_DIRS=$share bash -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion ramure-cli || exit 3
        line=$1
        read -ra COMP_WORDS <<<"$line"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line COMP_POINT=${#line}
        function=$(complete -p ramure-cli | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        "$function" ramure-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' bash "$1" | sed '/^$/d; s|/$||' | sort | paste -sd ' '
}

# The same for zsh, whose completion system finds _ramure-cli in fpath by its #compdef line.
ZshCompletions() {
    HOME=$work/home zsh -f "$here/zsh_complete.zsh" "$share/zsh/vendor-completions" "$1" \
        | sed '/^$/d; s|/$||' | sort | paste -sd ' '
}

for shell in bash zsh; do
    command -v $shell >/dev/null || Fail "$shell is not installed"
done
[ -f /usr/share/bash-completion/bash_completion ] || Fail "bash-completion is not installed"

# LINE|WORDS: what completing the end of LINE offers. Directories are always offered, so
# that a file in another folder can be reached.
cases=(
    "ramure-cli |check convert export help import-site preview"
    "ramure-cli c|check convert"
    "ramure-cli p|preview"
    "ramure-cli --st|--strict"
    "ramure-cli --on|--online"
    "ramure-cli check --site |pages"
    "ramure-cli check --format |json text"
    "ramure-cli check --site pages |old.tv pages site.tv"
    "ramure-cli preview |old.tv pages site.tv"
    "ramure-cli preview site.tv |page.html pages"
    "ramure-cli --h|--help"
    "ramure-cli --v|--version"
    "ramure-cli export |old.tv pages site.tv"
    "ramure-cli export s|site.tv"
    "ramure-cli export site.tv |menu.txt pages"
    "ramure-cli export - |menu.txt pages"
    "ramure-cli export site.tv menu.txt |"
    "ramure-cli check |old.tv pages site.tv"
    "ramure-cli check site.tv |"
    "ramure-cli convert old.tv |menu.txt old.tv page.html pages site.tv"
    "ramure-cli convert --to |docusaurus html hugo hugo-yaml jekyll json json-tree md mkdocs nav opml tv txt"
    "ramure-cli convert --from opml |menu.txt old.tv page.html pages site.tv"
    "ramure-cli export --encoding |cp1252 utf-8"
    "ramure-cli export --to |nav sitemap"
    "ramure-cli export --ba|--base-url"
    "ramure-cli export --to sitemap --base-url https://example.org/ site.tv |pages sitemap.xml"
    "ramure-cli -- |check convert export help import-site preview"
    "ramure-cli help |check convert export import-site preview"
    "ramure-cli help check |"
    "ramure-cli --s|--select --site --sitemap --strict"
    "ramure-cli check --s|--site --strict"
    "ramure-cli check --e|--exclude"
    "ramure-cli check --site pages --exclude |"
    "ramure-cli check --site pages --exclude drafts --exclude old |old.tv pages site.tv"
    "ramure-cli check --l|"
    "ramure-cli convert --s|--select"
    "ramure-cli convert --o|"
    "ramure-cli export --e|--encoding"
    "ramure-cli export --s|"
    "ramure-cli export site.tv --lo|"
    "ramure-cli preview --h|--help"
    "ramure-cli preview --s|"
    "ramure-cli check --site pages --f|--format"
    "ramure-cli --strict check --si|--site"
    "ramure-cli --strict check --l|"
    "ramure-cli -- export |old.tv pages site.tv"
    "ramure-cli i|import-site"
    "ramure-cli import-site |pages"
    "ramure-cli import-site pages |old.tv pages site.tv"
    "ramure-cli import-site --exclude drafts pages |old.tv pages site.tv"
    "ramure-cli import-site --e|--exclude"
    "ramure-cli import-site --s|--site --sitemap"
    "ramure-cli import-site --sitemap |pages sitemap.xml"
    "ramure-cli import-site --sitemap sitemap.xml |old.tv pages site.tv"
)
failures=0
for case in "${cases[@]}"; do
    line=${case%|*} expected=${case##*|}
    for shell in bash zsh; do
        if [ $shell = bash ]; then found=$(BashCompletions "$line"); else found=$(ZshCompletions "$line"); fi
        if [ "$found" != "$expected" ]; then
            echo "FAIL: $shell completes '$line' with '$found', not '$expected'" >&2
            failures=$((failures + 1))
        fi
    done
done
[ $failures -eq 0 ] || Fail "$failures completions are wrong"

# Every command and option that the program's help names is offered.
help=$("$build/ramure-cli" --help)
words="$(sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help") $(sed -n 's/^  \(-[^ ]*\(, -[^ ]*\)*\)  .*/\1/p' <<<"$help" | tr ',' ' ')"
[ -n "${words// /}" ] || Fail "no command or option found in ramure-cli --help"
for word in $words; do
    [ "$word" = -- ] && continue
    for shell in bash zsh; do
        if [ $shell = bash ]; then found=$(BashCompletions "ramure-cli $word"); else found=$(ZshCompletions "ramure-cli $word"); fi
        [[ " $found " == *" $word "* ]] || Fail "$shell does not complete '$word', which ramure-cli --help names"
    done
done
echo "bash and zsh complete ramure-cli's commands, options, tree files and menu scripts (${#cases[@]} lines each)"
