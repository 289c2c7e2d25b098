#!/usr/bin/env bash
# Quick start, first command: install what is missing, build, and run the generator
# on the example answers (the files land in build/out/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -- halvex-plugin-gen
mkdir -p "$root/build/out"
cd "$root/build/out"
"$root/build/bin/halvex-plugin-gen" --answers "$root/examples/answers/tools-addin.json"
