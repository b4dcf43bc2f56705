#!/usr/bin/env bash
# Starts the editor on the current X display and reads its window's properties as a dock does:
# WM_CLASS must be corvane-editor (the desktop entry's StartupWMClass) and _NET_WM_ICON must carry
# the icon at every shipped size.
set -euo pipefail
editor=$1
[ -n "${DISPLAY:-}" ] || { echo "no X display (run under xvfb-run)"; exit 1; }

home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pid=""
trap '[ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
      release_display; rm -rf "$home"' EXIT
# shellcheck source=../support/hold_display.sh
. "$(dirname "$0")/../support/hold_display.sh"
hold_display || { echo "the X display took no connection"; exit 1; }
"$editor" >"$home/editor.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"Corvane Editor by Varden lighting"/ {print $1; exit}')
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "editor exited"; cat "$home/editor.log"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no editor window"; exit 1; }

class=$(xprop -id "$window" WM_CLASS)
echo "$class"
[ "$class" = 'WM_CLASS(STRING) = "corvane-editor", "Corvane-editor"' ] || { echo "wrong WM_CLASS"; exit 1; }

sizes=$(xprop -len 1000000 -id "$window" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x \([0-9]*\)):.*$/\1x\2/p' | sort -n | tr '\n' ' ')
echo "icons: $sizes"
[ "$sizes" = "16x16 24x24 32x32 48x48 64x64 128x128 256x256 " ] || { echo "wrong icon sizes"; exit 1; }
