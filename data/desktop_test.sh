#!/usr/bin/env bash
# Checks the installed desktop entry and AppStream data (the installation
# under $FENRIK_PREFIX is made by install_test.sh): the validators pass with
# nothing to say, and the fields a file manager and a software centre rely on.
set -euo pipefail
: "${FENRIK_PREFIX:?}" "${FENRIK_VERSION:?}" "${FENRIK_SOURCE_DIR:?}"
fail() { echo "desktop_test: $*" >&2; exit 1; }
share=$FENRIK_PREFIX/share

case $1 in
  desktop_entry_validate)
    entry=$share/applications/fenrik.desktop
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    for line in 'Exec=fenrik %F' 'MimeType=text/plain;' 'Icon=fenrik' 'Type=Application'; do
      grep -qxF "$line" "$entry" || fail "no line '$line'"
    done
    for key in 'Name' 'Name\[ja\]' 'Comment' 'Comment\[ja\]' 'Categories'; do
      grep -q "^$key=." "$entry" || fail "no $key"
    done
    # The icon the entry names is installed in hicolor.
    [ -e "$share/icons/hicolor/scalable/apps/fenrik.svg" ] || fail "no hicolor icon 'fenrik'"
    ;;
  desktop_metainfo_validate)
    metainfo=$share/metainfo/org.fenrik.fenrik.metainfo.xml
    out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate failed: $out"
    grep -q "<release version=\"$FENRIK_VERSION\"" "$metainfo" || fail "the release is not $FENRIK_VERSION"
    grep -q '<launchable type="desktop-id">fenrik.desktop</launchable>' "$metainfo" || fail "no launchable"
    [ -e "$share/applications/fenrik.desktop" ] || fail "the launchable fenrik.desktop is not installed"
    # The screenshot's size is that of docs/screenshot.png.
    read -r width height < <(od -An -tu1 -j16 -N8 "$FENRIK_SOURCE_DIR/docs/screenshot.png" |
      awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    grep -q "width=\"$width\" height=\"$height\"" "$metainfo" || fail "the screenshot is not ${width}x${height}"
    ;;
  *) fail "unknown check $1" ;;
esac
