#!/usr/bin/env bash
# Drives the installed completion scripts of fenrik-cli (the installation
# under $FENRIK_PREFIX is made by install_test.sh).
#   completion_bash  a table of command lines and what Tab offers, in bash,
#                    with bash-completion's helpers loaded and without them
#   completion_zsh   zsh finds the function for fenrik-cli and completes a
#                    command name and an option's values
set -euo pipefail
: "${FENRIK_PREFIX:?}"
fail() { echo "completion_test: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/logs"
touch "$work/logs/forum1.log" "$work/logs/forum2.log" "$work/logs/ids.txt"

case $1 in
  completion_bash)
    script=$FENRIK_PREFIX/share/bash-completion/completions/fenrik-cli
    # line (the cursor at its end) | the offers, sorted
    cases=(
      'fenrik-cli st|stats'
      'fenrik-cli t|titles tree'
      'fenrik-cli k|known-ids'
      'fenrik-cli --v|--version'
      'fenrik-cli stats --or|--order'
      'fenrik-cli stats --order |chars posts'
      'fenrik-cli stats --graphs |d dmhw h m w'
      'fenrik-cli titles --layout b|browse'
      'fenrik-cli tree --la|--layout'
      'fenrik-cli info --c|--crlf'
      'fenrik-cli info --d|'
      'fenrik-cli process --encoding |cp932 utf-8'
      'fenrik-cli process --rem|--remove-delimiters --remove-eof --remove-forum-headers --remove-tabs'
      'fenrik-cli digest --k|--known-ids'
      'fenrik-cli stats --known|'
      'fenrik-cli digest --known-ids logs/i|logs/ids.txt'
      'fenrik-cli stats logs/f|logs/forum1.log logs/forum2.log'
      'fenrik-cli stats -- --o|'
      'fenrik-cli unknown --o|'
      'fenrik-cli s|search show stats'
      'fenrik-cli e|export'
      'fenrik-cli search --ig|--ignore-case'
      'fenrik-cli search --in |body handle id title'
      'fenrik-cli search --in title,b|title,body'
      'fenrik-cli search --in=title,id,h|title,id,handle'
      'fenrik-cli show --th|--thread'
      'fenrik-cli export --format |csv jsonl mbox sqlite'
      'fenrik-cli export --format=s|sqlite'
      'fenrik-cli export --f|--format --fts'
      'fenrik-cli html --order p|posts'
      'fenrik-cli html --f|--force'
      'fenrik-cli html --output l|logs'
      'fenrik-cli export --output logs/f|logs/forum1.log logs/forum2.log'
    )
    for helpers in with without; do
      for case in "${cases[@]}"; do
        line=${case%%|*} want=${case#*|}
        got=$(cd "$work" && LINE=$line HELPERS=$helpers SCRIPT=$script bash --norc --noprofile -c '
          if [ "$HELPERS" = with ]; then source /usr/share/bash-completion/bash_completion; fi
          source "$SCRIPT"
          read -ra COMP_WORDS <<<"$LINE"
          [[ $LINE == *" " ]] && COMP_WORDS+=("")
          COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$LINE COMP_POINT=${#LINE}
          _fenrik_cli fenrik-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
          printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "')
        [ "$got" = "$want" ] || fail "$helpers bash-completion: '$line<Tab>' offers '$got', not '$want'"
      done
    done
    ;;
  completion_zsh)
    command -v zsh >/dev/null || fail "zsh is not installed"
    dir=$(dirname "$(find "$FENRIK_PREFIX/share/zsh" -name _fenrik-cli)")
    zsh -n "$dir/_fenrik-cli" || fail "_fenrik-cli does not parse"
    # compinit reads the #compdef line; then real completions in a pseudo
    # terminal (zpty), each awaited by what it should bring up. The whole
    # session is bounded: a completion that never comes fails, not hangs.
    got=$(cd "$work" && DIR=$dir timeout 90 zsh -f -c '
      fpath=("$DIR" $fpath)
      autoload -Uz compinit && compinit -u -d "$PWD/.zcompdump"
      print -r -- "function=$_comps[fenrik-cli]"
      zmodload zsh/zpty
      zpty -b z "zsh -f -i"
      zpty -w z "PS1=; fpath=($DIR \$fpath); autoload -Uz compinit; compinit -u -d $PWD/.zcompdump2"
      zpty -w z "zstyle \":completion:*\" list-prompt \"\"; setopt nolistambiguous"
      out=
      # Types $1, then reads until the screen text (control characters
      # dropped) matches $2, for up to 20 seconds.
      step() {
        local chunk i
        zpty -w -n z "$1"
        for i in {1..200}; do
          while zpty -r -t z chunk; do out+=$chunk; done
          [[ ${out//[[:cntrl:]]/} == $~2 ]] && return
          sleep 0.1
        done
        print -r -- "no $2 in: ${out//[[:cntrl:]]/}"
        exit 1
      }
      step $'\''fenrik-cli st\t'\'' "*stats*"
      step $'\''\C-e --or\t'\'' "*stats*--order*"
      step $'\''\C-e \t'\'' "*chars*posts*"
      step $'\''\C-u\C-kfenrik-cli export --format \t'\'' "*csv*jsonl*mbox*sqlite*"
      print -r -- "completed: ${out//[[:cntrl:]]/}"
      zpty -d z' 2>&1) || true
    grep -q 'function=_fenrik-cli' <<<"$got" || fail "compinit does not tie fenrik-cli to _fenrik-cli: $got"
    grep -q '^completed: .*fenrik-cli stats --order' <<<"$got" ||
      fail "zsh did not complete 'st', '--or' and the order's values: $got"
    grep -q '^completed: .*fenrik-cli export --format.*csv.*jsonl.*mbox.*sqlite' <<<"$got" ||
      fail "zsh did not complete the values of export --format: $got"
    ;;
  *) fail "unknown check $1" ;;
esac
