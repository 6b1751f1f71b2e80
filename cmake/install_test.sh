#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that every file is there,
# that DESTDIR stages the same tree, and that the installed fenrik-cli runs.
# Usage: install_test.sh BUILD PREFIX (the checks of the installed files
# read PREFIX afterwards).
set -euo pipefail
build=$1 prefix=$2
: "${FENRIK_SOURCE_DIR:?}" "${FENRIK_VERSION:?}" "${FENRIK_ZSH_COMPLETION_DIR:?}" "${FENRIK_GUI:=1}"
fail() { echo "install_test: $*" >&2; exit 1; }

rm -rf "$prefix" "$prefix.staged"
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install failed"; }

expected=(
  bin/fenrik-cli
  share/man/man1/fenrik-cli.1.gz
  share/man/ja/man1/fenrik-cli.1.gz
  share/bash-completion/completions/fenrik-cli
  "$FENRIK_ZSH_COMPLETION_DIR/_fenrik-cli"
  share/doc/fenrik/copyright
  share/doc/fenrik/changelog.gz
)
if [ "$FENRIK_GUI" = 1 ]; then
  expected+=(
    bin/fenrik
    share/applications/fenrik.desktop
    share/metainfo/org.fenrik.fenrik.metainfo.xml
    share/icons/hicolor/scalable/apps/fenrik.svg
    share/man/man1/fenrik.1.gz
    share/man/ja/man1/fenrik.1.gz
  )
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/fenrik.png")
  done
fi

# Exactly these files, no more and no fewer.
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "the installed files differ from the list above (< missing, > unexpected)"

for program in bin/fenrik-cli bin/fenrik; do
  [ -e "$prefix/$program" ] || continue
  [ -x "$prefix/$program" ] || fail "$program is not executable"
  if ldd "$prefix/$program" | grep -q 'not found'; then fail "$program misses a library"; fi
done

# Each PNG is as large as its folder says (width and height from the IHDR chunk).
for png in "$prefix"/share/icons/hicolor/*x*/apps/fenrik.png; do
  [ -e "$png" ] || continue
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "${width}x${height}" = "$size" ] || fail "$png is ${width}x${height}, not $size"
done

# The installed fenrik-cli runs from the prefix and says the project's version.
cli=$prefix/bin/fenrik-cli
[ "$("$cli" --version)" = "fenrik-cli $FENRIK_VERSION" ] || fail "fenrik-cli --version says '$("$cli" --version)'"
"$cli" info "$FENRIK_SOURCE_DIR/samples/fsample1.log" | grep -q 'LOG File Size : 171367 Byte' ||
  fail "the installed fenrik-cli info did not report the sample"

# So does the window: it runs the post statistics of a sample and saves a
# picture of itself (offscreen, with private settings), then ends.
if [ "$FENRIK_GUI" = 1 ]; then
  scratch=$(mktemp -d)
  mkdir -m 700 "$scratch/runtime"
  XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen \
    FENRIK_SCREENSHOT="$scratch/window.png" timeout 60 "$prefix/bin/fenrik" "$FENRIK_SOURCE_DIR/samples/fsample1.log" \
    2>"$scratch/err" || { cat "$scratch/err"; fail "the installed fenrik did not run"; }
  [ -s "$scratch/window.png" ] || fail "the installed fenrik saved no picture"
  rm -rf "$scratch"
fi

# DESTDIR stages the same tree under itself.
DESTDIR=$prefix.staged cmake --install "$build" --prefix /opt/fenrik >/dev/null
diff <(cd "$prefix" && find . | sort) <(cd "$prefix.staged/opt/fenrik" && find . | sort) ||
  fail "DESTDIR staging differs from the prefix installation"
rm -rf "$prefix.staged" "$prefix.log"
echo "install_test: $(printf '%s\n' "${expected[@]}" | wc -l) files installed under $prefix"
