#!/usr/bin/env bash
# Builds a private MIME and desktop database from the packaged files, as the system's triggers do
# on install, and checks that a .cvn file is a Corvane show and that the editor opens it.
set -euo pipefail
packaging=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

mkdir -p "$data/mime/packages" "$data/applications"
cp "$packaging/corvane-editor.xml" "$data/mime/packages/"
cp "$packaging/org.corvane.editor.desktop" "$data/applications/"
update-mime-database "$data/mime"
update-desktop-database "$data/applications"

grep -qxF 'application/x-corvane-show' "$data/mime/types" || { echo "type not registered"; exit 1; }
grep -qE '^[0-9]+:application/x-corvane-show:\*\.cvn$' "$data/mime/globs2" || { echo "*.cvn not mapped"; exit 1; }
grep -qxF 'application/x-corvane-show=org.corvane.editor.desktop;' "$data/applications/mimeinfo.cache" ||
  { echo "editor not registered for the show type"; cat "$data/applications/mimeinfo.cache"; exit 1; }
echo "show file type: *.cvn is application/x-corvane-show, opened by org.corvane.editor.desktop"
