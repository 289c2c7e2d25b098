#!/usr/bin/env bash
# Runs every libFuzzer harness of the fuzz preset for a given time and prints, for each, the
# runs it made and what it found. Build first with: scripts/build.sh fuzz
#   scripts/fuzz.sh SECONDS [harness...]
# Each harness keeps its corpus in build/fuzz/corpus/<harness> (seeded from the examples and
# the golden descriptions) and writes what it finds to build/fuzz/findings/. Exit status: 0
# nothing found, 1 a harness found something, 2 bad use.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$root/build/fuzz
seconds=${1:?usage: scripts/fuzz.sh SECONDS [harness...]}
shift
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "fuzz: SECONDS must be a positive whole number, got '$seconds'" >&2
  exit 2
fi

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for exe in "$tree"/bin/fuzz_*; do
    [[ -x $exe && $(basename "$exe") != fuzz_seeds ]] && harnesses+=("$(basename "$exe")")
  done
fi
if ((${#harnesses[@]} == 0)); then
  echo "fuzz: no harnesses in $tree/bin; build them with: scripts/build.sh fuzz" >&2
  exit 2
fi

mkdir -p "$tree/seeds" "$tree/findings" "$tree/logs"
"$tree/bin/fuzz_seeds" "$root/examples" "$tree/seeds" || exit 2

# Leaks count as findings, as in the test suite.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
printf '%-16s %12s  %s\n' harness runs result
for h in "${harnesses[@]}"; do
  exe=$tree/bin/$h
  if [[ ! -x $exe ]]; then
    printf '%-16s %12s  %s\n' "$h" - "not built"
    status=1
    continue
  fi
  corpus=$tree/corpus/$h
  mkdir -p "$corpus"
  seeds=()
  [[ -d $tree/seeds/$h ]] && seeds=("$tree/seeds/$h")
  log=$tree/logs/$h.log
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$tree/findings/$h-" "$corpus" "${seeds[@]}" >"$log" 2>&1
  code=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if ((code == 0)); then
    result="nothing found"
  else
    artifact=$(grep -o "Test unit written to .*" "$log" | tail -1 | sed 's/Test unit written to //')
    result="FOUND (exit $code) ${artifact:-see $log}"
    status=1
  fi
  printf '%-16s %12s  %s\n' "$h" "${runs:-?}" "$result"
done
exit $status
