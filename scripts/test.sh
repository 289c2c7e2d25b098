#!/usr/bin/env bash
# Quick start, second command: install what is missing, build everything with
# AddressSanitizer and UndefinedBehaviorSanitizer, and run the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DHALVEX_SANITIZE=ON -DHALVEX_BUILD_TESTS=ON -DHALVEX_BUILD_BENCH=ON
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j2 --timeout 300
