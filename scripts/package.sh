#!/usr/bin/env bash
# Makes the Debian packages: installs what is missing, then configures, builds and packs the
# deb preset of CMakePresets.json (the release build, for /usr) in build/deb. The packages land
# in build/packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
cmake --workflow --preset deb
ls -1 "$root"/build/packages/*.deb
