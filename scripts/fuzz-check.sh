#!/usr/bin/env bash
# Keeps the fuzzing harnesses built and working: installs what is missing, builds them with
# clang (build/fuzz) and runs each for a few seconds (HALVEX_FUZZ_SECONDS, 5 by default).
# CI runs it after the test command; for a longer search, run scripts/fuzz.sh SECONDS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" fuzz
"$root/scripts/fuzz.sh" "${HALVEX_FUZZ_SECONDS:-5}"
