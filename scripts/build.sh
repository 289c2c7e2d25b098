#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json in build/<preset>.
#   scripts/build.sh PRESET [target...]
# Presets: default (programs), debug (tests, no sanitizers), asan (tests with sanitizers),
# release (benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?usage: scripts/build.sh PRESET [target...]}
shift
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" ${*:+--target "$@"}
