#!/usr/bin/env bash
# Runs the window's online playthrough many times, a few at once, from the front end's test tree
# (`make test-frontend` builds it), each in a display of its own as CTest runs it, and prints the
# machine's load and a pass/fail count. The logs of failed runs are kept.
#   scripts/repeat-online-playthrough.sh [RUNS [AT_ONCE]]   (30 and 3 by default)
# FRONTEND_TEST_DIR names another tree.
set -uo pipefail
runs=${1:-30}
at_once=${2:-3}
if ! [[ "$runs" =~ ^[1-9][0-9]{0,3}$ && "$at_once" =~ ^[1-9][0-9]?$ ]]; then
  echo "repeat-online-playthrough: RUNS takes 1 to 9999 and AT_ONCE 1 to 99" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${FRONTEND_TEST_DIR:-$root/build/frontend-test}
program=$tree/tests/platform/frontend/test_platform_frontend
if [[ ! -x "$program" ]]; then
  echo "repeat-online-playthrough: no $program; build it with make test-frontend" >&2
  exit 2
fi
logs=$(mktemp -d "${TMPDIR:-/tmp}/online-playthrough-XXXXXX")
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export VDR_CONTENT_DIR=$root/content

one() {
  local n=$1
  if "$root/tests/platform/frontend/under-xvfb.sh" "$program" \
    --gtest_filter='OnlinePlaythroughTest.*' >"$logs/run-$n.log" 2>&1; then
    rm -f "$logs/run-$n.log"
    echo "run $n: pass (load $(cut -d' ' -f1-3 /proc/loadavg))"
  else
    echo "run $n: FAIL (load $(cut -d' ' -f1-3 /proc/loadavg)), log in $logs/run-$n.log"
  fi
}

echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs, $at_once at once"
results=$logs/results
for ((n = 1; n <= runs; n++)); do
  one "$n" >>"$results" &
  while (($(jobs -rp | wc -l) >= at_once)); do wait -n; done
done
wait
sort -t' ' -k2 -n "$results"
passed=$(grep -c ': pass' "$results")
failed=$((runs - passed))
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "online playthrough: $passed passed, $failed failed of $runs"
if ((failed == 0)); then rm -rf "$logs"; fi
((failed == 0))
