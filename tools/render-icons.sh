#!/usr/bin/env bash
# Renders the window and desktop icons from resources/icons/corvane-editor.svg into the PNGs that
# are committed beside it, so that a build never needs an SVG renderer. Run it after changing the
# SVG (needs rsvg-convert: apt-get install librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v rsvg-convert >/dev/null || { echo "render-icons.sh: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
svg=resources/icons/corvane-editor.svg
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png --output "resources/icons/corvane-editor-$size.png" "$svg"
done
