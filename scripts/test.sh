#!/usr/bin/env bash
# Quick start, second command: install what is missing, build everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), and run the whole test suite;
# then build the fuzzing harnesses with clang (build/fuzz) and run each for a few seconds, so
# that they stay built and working.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" asan
cd "$root"
ctest --preset asan
"$root/scripts/build.sh" fuzz
"$root/scripts/fuzz.sh" "${HALVEX_FUZZ_SECONDS:-5}"
