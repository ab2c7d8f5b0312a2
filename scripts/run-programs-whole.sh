#!/usr/bin/env bash
# Runs every test program of a built tree whole, so a test that leans on what an earlier one left
# behind fails here (CTest runs each test in a process of its own and never sees it): each program
# in its own order, then shuffled with seed 1 and with seed 2. A long program is split into shards
# (GTEST_TOTAL_SHARDS), each shard run whole in one process. The runs are spread over $JOBS cores;
# the last line says how many passed and failed, and the exit status is non-zero on a failure.
#
#   scripts/run-programs-whole.sh [TREE]     (TREE: a CMake build folder, build/asan by default)
#
# Each run's output is kept in TREE/whole-runs; a failure prints its tail and the command that
# runs it again. The window tests (CTest label "frontend") are left out.
set -euo pipefail
tree=$(cd "${1:-build/asan}" && pwd)
jobs=${JOBS:-$(nproc)}
# Ends a hung run only; a whole program normally takes a small part of it.
bound=${WHOLE_RUN_BOUND:-1500}
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$tree/CMakeCache.txt")
[ -d "$src/content" ] || { echo "run-programs-whole: no source tree with content/ for $tree" >&2; exit 2; }

# Shards of the programs whose tests run whole matches or many processes, so no one run holds up
# the rest; the others run as one.
shards_of() {
    case $1 in
        test_apps) echo 12 ;; # its online matches play in real time, up to minutes each
        test_game_match) echo 8 ;;
        vdr_net_tests | test_game_network | test_game_lobby | test_platform_multiplayer) echo 4 ;;
        test_game_ai | test_game_abilities | test_game_spells | test_game_loot) echo 2 ;;
        *) echo 1 ;;
    esac
}

# The GoogleTest programs CTest knows, from the commands of their tests.
mapfile -t programs < <(ctest --test-dir "$tree" -N -V -LE frontend 2>/dev/null |
    sed -n 's/^.*Test command: \([^ ]*\) "--gtest_filter=.*$/\1/p' | sort -u)
[ ${#programs[@]} -gt 0 ] || { echo "run-programs-whole: no test programs in $tree" >&2; exit 2; }

out=$tree/whole-runs
rm -rf "$out"
mkdir -p "$out"

# One line per run: program, order, shard index, shard count; the sharded (long) programs first,
# so the short ones fill the cores around them.
runs=()
for order in own 1 2; do
    for p in "${programs[@]}"; do
        n=$(shards_of "$(basename "$p")")
        for ((i = 0; i < n; i++)); do runs+=("$n $p $order $i"); done
    done
done
mapfile -t runs < <(printf '%s\n' "${runs[@]}" | sort -s -k1,1nr | cut -d' ' -f2-)

run_one() {
    local program=$1 order=$2 index=$3 count=$4
    local name log args=()
    name=$(basename "$program")-$order-$index
    log=$out/$name.log
    [ "$order" = own ] || args=(--gtest_shuffle "--gtest_random_seed=$order")
    local env=(VDR_CONTENT_DIR="$src/content" GTEST_TOTAL_SHARDS="$count" GTEST_SHARD_INDEX="$index"
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
    # `timeout` puts each run in a process group of its own (its peers with it): an interrupted
    # script ends them through it.
    env "${env[@]}" timeout -k 30 "$bound" "$program" "${args[@]}" > "$log" 2>&1 &
    echo $! > "$out/$name.pid"
    local rc=0
    wait $! || rc=$?
    rm -f "$out/$name.pid"
    if [ $rc -eq 0 ]; then
        echo "pass $name"
    else
        {
            tail -n 60 "$log"
            printf 'run-programs-whole: %s failed (exit %d); again with:\n  %s %s %s\n' "$name" "$rc" \
                "${env[*]}" "$program" "${args[*]}"
        } >&2
        echo "fail $name"
    fi
}

stop() {
    trap - INT TERM
    for f in "$out"/*.pid; do [ -e "$f" ] && kill -TERM "$(cat "$f")" 2>/dev/null; done
    wait
    echo "run-programs-whole: interrupted" >&2
    exit 130
}
trap stop INT TERM

results=$out/results.txt
began=$SECONDS
running=0
for r in "${runs[@]}"; do
    read -r program order index <<< "$r"
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$program" "$order" "$index" "$(shards_of "$(basename "$program")")" >> "$results" &
    running=$((running + 1))
done
wait || true

passed=$(grep -c '^pass ' "$results" || true)
failed=$(grep -c '^fail ' "$results" || true)
took=$((SECONDS - began))
grep '^fail ' "$results" | sed 's/^fail /run-programs-whole: failed: /' >&2 || true
printf 'run-programs-whole: %d programs, %d runs in %dm%02ds on %s jobs\n' "${#programs[@]}" \
    "${#runs[@]}" $((took / 60)) $((took % 60)) "$jobs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$((passed + failed))" -eq "${#runs[@]}" ]
