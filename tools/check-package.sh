#!/usr/bin/env bash
# Checks a built Debian package: the files it must hold, its control data, stripped programs,
# the copyright and changelog files, a postinst that survives a missing or failing udev, and
# lintian without an error (its warnings are printed).
# Usage: tools/check-package.sh corvane-editor_VERSION_ARCH.deb
set -euo pipefail
deb=${1:?usage: tools/check-package.sh PACKAGE.deb}
failures=0
fail() { echo "check-package: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"

doc=/usr/share/doc/corvane-editor
expected=(/usr/bin/corvane-editor /usr/bin/corvane-tool
          /usr/share/applications/org.corvane.editor.desktop
          /usr/share/mime/packages/corvane-editor.xml
          /usr/share/metainfo/org.corvane.editor.metainfo.xml
          /usr/share/icons/hicolor/scalable/apps/corvane-editor.svg
          /usr/share/man/man1/corvane-editor.1.gz /usr/share/man/man1/corvane-tool.1.gz
          /usr/lib/udev/rules.d/70-corvane.rules
          "$doc/copyright" "$doc/changelog.Debian.gz")
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/corvane-editor.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/files" || fail "missing $path"
done
outside=$(grep -v -e '^/$' -e '^/usr/' "$work/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corvane-editor ] || fail "package name $(field Package)"
for lib in libc6 libstdc++6 libusb-1.0-0 'libwxgtk3.2-1' libola1 libpugixml1v5; do
  field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done
# The daemon starts at boot once installed: recommended, not required.
field Recommends | grep -qw ola || fail "Recommends lacks ola: $(field Recommends)"
! field Depends | grep -qw ola || fail "Depends names the ola daemon: $(field Depends)"
# The fixture definitions: the programs run without them, with an empty library.
field Recommends | grep -qw qlcplus-data || fail "Recommends lacks qlcplus-data: $(field Recommends)"
! field Depends | grep -qw qlcplus-data || fail "Depends names qlcplus-data: $(field Depends)"

for program in corvane-editor corvane-tool; do
  file -b "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$work/root$doc/copyright" &&
  grep -qxF 'License: MIT' "$work/root$doc/copyright" || fail "copyright is not a machine-readable MIT file"
changelog_version=$(gzip -dc "$work/root$doc/changelog.Debian.gz" | sed -n '1s/^corvane-editor (\(.*\)).*$/\1/p')
[ "$changelog_version" = "$(field Version)" ] ||
  fail "changelog version '$changelog_version' is not the package's $(field Version)"
upstream=${changelog_version%-*}
grep -q "<release version=\"$upstream\"" "$work/root/usr/share/metainfo/org.corvane.editor.metainfo.xml" ||
  fail "the metainfo lists no release $upstream"
for gz in "$work/root$doc/changelog.Debian.gz" "$work"/root/usr/share/man/man1/*.gz; do
  [ -f "$gz" ] || continue
  gzip -t "$gz" || fail "$gz is not gzip data"
  # A reproducible gzip file stores no modification time (bytes 4..7 of the header).
  [ "$(od -An -tx1 -j4 -N4 "$gz" | tr -d ' ')" = 00000000 ] || fail "$(basename "$gz") carries a time stamp"
done
if [ -d "$work/root/usr/share/man" ]; then
  plain=$(find "$work/root/usr/share/man" -type f ! -name '*.gz')
  [ -z "$plain" ] || fail "man pages not compressed: $plain"
fi

# The postinst must finish where udevadm is missing and where it fails (udev not running).
postinst=$work/control/postinst
if [ -x "$postinst" ]; then
  grep -q 'udevadm control --reload-rules' "$postinst" || fail "postinst does not reload udev rules"
  mkdir -p "$work/fakebin"
  printf '#!/bin/sh\necho "$*" >>"%s/udevadm.calls"\nexit 1\n' "$work" >"$work/fakebin/udevadm"
  chmod +x "$work/fakebin/udevadm"
  PATH="$work/fakebin:/usr/bin:/bin" sh "$postinst" configure || fail "postinst fails when udevadm fails"
  grep -q '^control --reload-rules' "$work/udevadm.calls" 2>/dev/null || fail "postinst did not call udevadm"
  PATH="$work/empty" /bin/sh "$postinst" configure || fail "postinst fails without udevadm"
else
  fail "no executable postinst"
fi

echo "lintian:"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures failure(s) in $deb" >&2
  exit 1
fi
echo "check-package: $deb holds $(grep -vc '/$' "$work/files") files; all checks passed"
