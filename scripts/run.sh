#!/usr/bin/env bash
# Quick start, first command: install what is missing, build, and open the wizard.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" default halvex-plugin-wizard halvex-plugin-gen
bin=$root/build/default/bin
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "run: no display found; the wizard needs a desktop session." >&2
  echo "     Without one, the command-line generator does the same job:" >&2
  echo "     build/default/bin/halvex-plugin-gen --answers examples/answers/tools-addin.json" >&2
  exit 1
fi
# The wizard writes its files relative to the directory it runs in.
mkdir -p "$root/build/out"
cd "$root/build/out"
exec "$bin/halvex-plugin-wizard"
