# bash completion for fenrik-cli: its commands, each command's options, the
# values of those that take a fixed set, and file names elsewhere.

_fenrik_cli() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -s || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    if [[ $cur == --*=* ]]; then
      prev=${cur%%=*}
      cur=${cur#*=}
    fi
  fi

  local commands='stats titles tree digest known-ids process info search show export html'
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local output='--encoding --crlf --now'
  local common="$output --dates --numbers -D --delimiters --jobs"
  local options
  case ${words[1]} in
    stats) options="$common --order --graphs" ;;
    titles | tree) options="$common --layout" ;;
    digest | known-ids) options="$common --known-ids" ;;
    process)
      options="$output --output --align-last --remove-delimiters --remove-eof --remove-tabs
        --trim-line-ends --recount-comments --skip-deleted --remove-forum-headers
        --numbers --dates -D --delimiters"
      ;;
    info) options=$output ;;
    search) options="$common --in -i --ignore-case -c --count --json --room --id" ;;
    show) options="$common --message --thread" ;;
    export) options="$common --format -o --output --room --fts" ;;
    html) options="$common -o --output --force --order" ;;
    *) return ;;
  esac

  # After "--" every word is a file.
  local i
  for ((i = 2; i < cword; i++)); do
    if [[ ${words[i]} == -- ]]; then
      COMPREPLY=($(compgen -f -- "$cur"))
      return
    fi
  done

  case $prev in
    --encoding) COMPREPLY=($(compgen -W 'utf-8 cp932' -- "$cur")); return ;;
    --order) COMPREPLY=($(compgen -W 'chars posts' -- "$cur")); return ;;
    --layout) COMPREPLY=($(compgen -W 'nifty browse' -- "$cur")); return ;;
    --graphs) COMPREPLY=($(compgen -W 'd m h w dmhw' -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W 'jsonl csv mbox sqlite' -- "$cur")); return ;;
    --in)
      # A comma-separated list: complete its last field, keep the ones before.
      local before=
      [[ $cur == *,* ]] && before=${cur%,*},
      COMPREPLY=($(compgen -P "$before" -W 'title body id handle' -- "${cur##*,}"))
      compopt -o nospace 2>/dev/null
      return
      ;;
    -o | --output)
      if [[ ${words[1]} == html ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
      else
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      return
      ;;
    --known-ids) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --now | --dates | --numbers | --jobs | --align-last | --room | --id | --message) return ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

complete -o filenames -F _fenrik_cli fenrik-cli
