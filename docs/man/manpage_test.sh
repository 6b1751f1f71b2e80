#!/usr/bin/env bash
# Checks the installed manual pages (the installation under $FENRIK_PREFIX is
# made by install_test.sh).
#   manpage_render   every page renders at 80 columns without a warning
#   manpage_options  the pages, the help window's manual, the completion
#                    scripts and the usage of fenrik-cli name the same
#                    commands and options; so do the desktop program's pages
#                    and the manual for its switches
set -euo pipefail
: "${FENRIK_PREFIX:?}" "${FENRIK_SOURCE_DIR:?}" "${FENRIK_VERSION:?}" "${FENRIK_GUI:=1}"
fail() { echo "manpage_test: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8 MAN_DISABLE_SECCOMP=1
man=$FENRIK_PREFIX/share/man
pages=("$man/man1/fenrik-cli.1.gz" "$man/ja/man1/fenrik-cli.1.gz")
gui_pages=("$man/man1/fenrik.1.gz" "$man/ja/man1/fenrik.1.gz")
[ "$FENRIK_GUI" = 1 ] && pages+=("${gui_pages[@]}")

# The page as plain text on one long line per paragraph (no hyphenation
# splits an option).
plain() { MANWIDTH=${2:-1000} man --warnings -l "$1" 2>&1 | col -bx; }

case $1 in
  manpage_render)
    for page in "${pages[@]}"; do
      warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "$page: $warnings"
      text=$(plain "$page" 80)
      grep -q "Fenrik $FENRIK_VERSION" <<<"$text" || fail "$page does not name version $FENRIK_VERSION"
    done
    ;;
  manpage_options)
    cli=$FENRIK_PREFIX/bin/fenrik-cli
    usage=$("$cli" --help)
    commands=$(grep -oE '^  fenrik-cli [a-z][a-z-]*' <<<"$usage" | awk '{ print $2 }' | sort -u)
    options=$(grep -oE -- '(^|[][ |])--?[a-zA-Z][a-z-]*' <<<"$usage" | sed 's/^[][ |]//' | sort -u)
    [ "$(wc -l <<<"$commands")" -ge 7 ] && [ -n "$options" ] || fail "cannot read the usage"
    bash_completion=$FENRIK_PREFIX/share/bash-completion/completions/fenrik-cli
    zsh_completion=$(find "$FENRIK_PREFIX/share/zsh" -name _fenrik-cli)
    for page in "$man/man1/fenrik-cli.1.gz" "$man/ja/man1/fenrik-cli.1.gz"; do
      text=$(plain "$page")
      for word in $commands $options; do
        grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$text" || fail "$page does not describe $word"
      done
      # Every option the page describes is one fenrik-cli knows.
      for word in $(grep -oE -- '(^|[ ,(*])--[a-z][a-z-]*' <<<"$text" | sed 's/^[ ,(*]//' | sort -u); do
        [ "$word" = "--opt" ] && continue
        grep -qxF -- "$word" <<<"$options" || fail "$page describes $word, which fenrik-cli --help does not name"
      done
    done
    # The help window's manual describes the same commands and options.
    manual=$(sed 's/<[^>]*>//g' "$FENRIK_SOURCE_DIR/src/shell/help/manual.html")
    for word in $commands $options; do
      grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$manual" || fail "the help window's manual does not describe $word"
    done
    for script in "$bash_completion" "$zsh_completion"; do
      for word in $commands $options; do
        [ "$word" = -h ] && continue
        grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" "$script" || fail "$script does not complete $word"
      done
    done
    if [ "$FENRIK_GUI" = 1 ]; then
      manual_file=$FENRIK_SOURCE_DIR/src/shell/help/manual.html
      for switch in -P -D -I; do
        grep -q "<code>$switch</code>" "$manual_file" || fail "the help window's manual does not describe $switch"
        for page in "${gui_pages[@]}"; do
          grep -qE -- "^ +$switch" <<<"$(plain "$page")" || fail "$page does not describe $switch"
        done
      done
    fi
    ;;
  *) fail "unknown check $1" ;;
esac
