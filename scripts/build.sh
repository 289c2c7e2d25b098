#!/usr/bin/env bash
# Configures build/ once (with any extra CMake options given) and builds the given targets.
#   scripts/build.sh [-D...]... [-- target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake_args=()
while (($#)) && [[ $1 != -- ]]; do cmake_args+=("$1"); shift; done
[[ ${1:-} == -- ]] && shift
cmake -S "$root" -B "$root/build" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$root/build" ${*:+--target "$@"}
