#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without an error or a warning (hints are
# advice only), and keeps the keys that let a file manager open shows with the editor.
set -euo pipefail
entry=$1
out=$(desktop-file-validate "$entry" 2>&1) || { echo "$out"; exit 1; }
if grep -E 'error:|warning:' <<<"$out"; then exit 1; fi
for line in 'Exec=corvane-editor %f' 'MimeType=application/x-corvane-show;' \
            'StartupWMClass=corvane-editor' 'Icon=corvane-editor'; do
  grep -qxF "$line" "$entry" || { echo "missing: $line"; exit 1; }
done
echo "desktop entry: valid"
