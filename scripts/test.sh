#!/usr/bin/env bash
# Quick start, second command: install what is missing, build everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), and run the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" asan
cd "$root"
ctest --preset asan
