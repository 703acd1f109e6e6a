# bash completion for ramure-cli                           -*- shell-script -*-
# The commands first, then tree files (*.tv) where a tree is read or converted to, menu
# scripts (*.txt) where export writes, pages (*.html) where preview writes and the outline
# formats where convert reads and writes, sitemaps (*.xml) where export --to sitemap
# writes, a site folder and then a tree file for import-site (a sitemap after its
# --sitemap), a command after help; each command's own options after it, a folder after
# --site, a format after --format, --from and --to (sitemap or nav after export's), an
# encoding after --encoding, a stylesheet after --css.

_ramure_cli()
{
    local cur prev words cword
    _init_completion || return

    # The option before the word, whose value it is.
    case $prev in
        --site)
            _filedir -d
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'text json' -- "$cur"))
            return
            ;;
        --to)
            if [[ " ${words[*]} " == *" export "* ]]; then
                COMPREPLY=($(compgen -W 'sitemap nav' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'tv opml json json-tree html txt md mkdocs jekyll hugo hugo-yaml docusaurus nav' -- "$cur"))
            fi
            return
            ;;
        --from)
            COMPREPLY=($(compgen -W 'tv opml json json-tree html txt md mkdocs jekyll hugo hugo-yaml docusaurus' -- "$cur"))
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W 'cp1252 utf-8' -- "$cur"))
            return
            ;;
        --css)
            _filedir css
            return
            ;;
        --sitemap)
            _filedir xml
            return
            ;;
        --jobs | --per-host | --timeout | --select | --base-url | --label | --current | --breakpoint | --exclude)
            return
            ;;
    esac

    # The command is the first word that is not an option or an option's value; "--" ends
    # the options, and a lone "-" (standard input or output) is a file like any other.
    local command='' operand=0 optionsEnded='' i
    for ((i = 1; i < cword; i++)); do
        if [[ -z $optionsEnded && ${words[i]} == -- ]]; then
            optionsEnded=1
        elif [[ -z $optionsEnded && ${words[i]} == @(--site|--format|--jobs|--per-host|--timeout|--from|--to|--select|--encoding|--base-url|--label|--current|--breakpoint|--css|--exclude|--sitemap) ]]; then
            ((i++))
        elif [[ -n $optionsEnded || ${words[i]} == - || ${words[i]} != -* ]]; then
            if [[ -z $command ]]; then
                command=${words[i]}
            else
                ((operand++))
            fi
        fi
    done

    # After the command, its own options; before it, all of them, as any may stand there.
    if [[ -z $optionsEnded && $cur == -* ]]; then
        local export_options='--encoding --to --base-url --label --current --breakpoint --css --no-css --no-script'
        local check_options='--site --exclude --online --strict --format --jobs --per-host --timeout --progress'
        local convert_options='--from --to --lossy --yaml --select'
        local import_options='--exclude --lossy --sitemap --site'
        local options='-h --help --'
        case $command in
            '') options+=" -V --version --encoding --base-url --label --current --breakpoint --css --no-css --no-script --sitemap $check_options $convert_options" ;;
            export) options+=" $export_options" ;;
            check) options+=" $check_options" ;;
            convert) options+=" $convert_options" ;;
            import-site) options+=" $import_options" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        '')
            COMPREPLY=($(compgen -W 'export check preview convert import-site help' -- "$cur"))
            ;;
        help)
            ((operand == 0)) && COMPREPLY=($(compgen -W 'export check preview convert import-site' -- "$cur"))
            ;;
        export)
            case $operand in
                0) _filedir tv ;;
                1) if [[ " ${words[*]} " == *" sitemap "* ]]; then _filedir xml; else _filedir txt; fi ;;
            esac
            ;;
        check)
            ((operand == 0)) && _filedir tv
            ;;
        preview)
            case $operand in
                0) _filedir tv ;;
                1) _filedir html ;;
            esac
            ;;
        convert)
            ((operand < 2)) && _filedir '@(tv|opml|json|html|htm|txt|md|toml)'
            ;;
        import-site)
            # From a sitemap the tree file is the only file; from a folder it comes second.
            if [[ " ${words[*]} " == *" --sitemap "* || " ${words[*]} " == *" --sitemap="* ]]; then
                ((operand == 0)) && _filedir tv
            else
                case $operand in
                    0) _filedir -d ;;
                    1) _filedir tv ;;
                esac
            fi
            ;;
    esac
} &&
    complete -F _ramure_cli ramure-cli

# ex: filetype=sh
