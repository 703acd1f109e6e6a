# zsh_complete.zsh FUNCTION_DIR LINE: prints, one a line, the matches that zsh's completion
# system offers for the end of LINE, with the completion functions of FUNCTION_DIR first in
# fpath. Completion runs only inside the line editor, so a zsh on a pseudo-terminal takes
# the line and a Tab, and compadd is wrapped to print what it adds as well. (The markers are typed
# in two halves, so that the terminal's echo of the commands does not show them.)
zmodload zsh/zpty || exit 1
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'PROMPT= RPROMPT='
zpty -w shell 'compadd() {
  [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]] && { builtin compadd "$@"; return }
  local -a added; builtin compadd -A added "$@"
  (( $#added )) && print -rl -- "<mat""ch>"${^added}
  builtin compadd "$@"
}'
zpty -w shell 'finish() { print "<do""ne>"; exit }; zle -N finish; bindkey "^Y" finish; bindkey "^I" complete-word'
zpty -n -w shell "$2"$'\t\C-y'
integer waited=0
local line
while (( waited < 100 )); do
  if zpty -rt shell line; then
    [[ $line == *'<done>'* ]] && break
    [[ $line == *'<match>'* ]] && print -r -- "${${line##*<match>}//$'\r'/}"
  else
    sleep 0.1
    (( waited++ ))
  fi
done
zpty -d shell
(( waited < 100 ))
