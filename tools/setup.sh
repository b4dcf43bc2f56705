#!/usr/bin/env bash
# Installs what the editor needs to build, run and test on Debian 12. Safe to run again:
# packages that are already present are skipped. Pass "test" to add the test tools, "package" to
# add what tools/package.sh needs.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libwxgtk3.2-dev libgtk-3-dev libusb-1.0-0-dev
          nlohmann-json3-dev libola-dev libcli11-dev libpugixml-dev)
if [ "${1:-}" = "test" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth imagemagick
             umockdev libumockdev-dev clang libclang-rt-14-dev ccache
             weston xdotool xclip openbox help2man man-db groff-base librsvg2-bin libxml2-dev ola
             qlcplus-data)
fi
# The Debian package: CPack needs file to find the programs it strips and scans for libraries;
# the test stage also checks the package and the desktop files with the desktop's own tools.
if [ "${1:-}" = "package" ] || [ "${1:-}" = "test" ]; then
  packages+=(file dpkg-dev)
fi
if [ "${1:-}" = "test" ]; then
  packages+=(lintian desktop-file-utils appstream shared-mime-info x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -q
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
