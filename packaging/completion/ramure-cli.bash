# bash completion for ramure-cli                           -*- shell-script -*-
# The commands first, then tree files (*.tv) where a tree is read or converted to, and
# menu scripts (*.txt) where export writes.

_ramure_cli()
{
    local cur prev words cword
    _init_completion || return

    # The command is the first word that is not an option; "--" ends the options, and a
    # lone "-" (standard input or output) is a file like any other.
    local command='' operand=0 optionsEnded='' i
    for ((i = 1; i < cword; i++)); do
        if [[ -z $optionsEnded && ${words[i]} == -- ]]; then
            optionsEnded=1
        elif [[ -n $optionsEnded || ${words[i]} == - || ${words[i]} != -* ]]; then
            if [[ -z $command ]]; then
                command=${words[i]}
            else
                ((operand++))
            fi
        fi
    done

    if [[ -z $optionsEnded && $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version --' -- "$cur"))
        return
    fi

    case $command in
        '')
            COMPREPLY=($(compgen -W 'export check convert' -- "$cur"))
            ;;
        export)
            case $operand in
                0) _filedir tv ;;
                1) _filedir txt ;;
            esac
            ;;
        check)
            ((operand == 0)) && _filedir tv
            ;;
        convert)
            ((operand < 2)) && _filedir tv
            ;;
    esac
} &&
    complete -F _ramure_cli ramure-cli

# ex: filetype=sh
