#!/usr/bin/env bash
# Builds the Debian package corvane-editor_<version>_<arch>.deb in the repository's root from a
# Release build installed below /usr (build/package), with Debian's hardening flags. Install it
# with: sudo apt install ./corvane-editor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh package
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# All of Debian's hardening, immediate binding included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCORVANE_TESTS=OFF \
      "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
cmake --build build/package -j2

rm -f corvane-editor_*.deb build/package/corvane-editor_*.deb
(cd build/package && cpack -G DEB)
mv build/package/corvane-editor_*.deb .
ls corvane-editor_*.deb
