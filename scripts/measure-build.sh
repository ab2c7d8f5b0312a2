#!/usr/bin/env bash
# Compares the CPU cost of a clean Release build of two commits, built side by side (at the same
# time, each with half the jobs) so both see the same machine load:
#   scripts/measure-build.sh <old-commit> [<new-commit>=HEAD] [jobs per build=4]
# Prints user+system CPU-seconds of each build and, per build, the slowest translation units
# (seconds and peak memory of each compile).
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:?usage: measure-build.sh <old-commit> [<new-commit>] [jobs]}
old=$(git rev-parse --short "$old")
new=$(git rev-parse --short "${2:-HEAD}")
jobs=${3:-4}
work=$(mktemp -d)
trap 'git worktree remove --force "$work/old" >/dev/null 2>&1 || true; git worktree remove --force "$work/new" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

cat > "$work/cc" <<'CC'
#!/bin/sh
out=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && out="$a"; prev="$a"; done
exec /usr/bin/time -a -o "$TU_LOG" -f "%U %S %M $out" "$@"
CC
chmod +x "$work/cc"

build() {  # <name> <commit>
    git worktree add -f --detach "$work/$1" "$2" >/dev/null 2>&1
    # The build's own ccache launcher is replaced by the recorder (no cache: every unit compiles);
    # older trees set it unconditionally.
    sed -i 's|set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")|set(CMAKE_CXX_COMPILER_LAUNCHER "'"$work/cc"'")|' \
        "$work/$1/CMakeLists.txt"
    cmake -S "$work/$1" -B "$work/$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDR_TESTS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$work/cc" >/dev/null
    TU_LOG="$work/$1.tu" /usr/bin/time -o "$work/$1.total" -f "%e %U %S" \
        cmake --build "$work/$1/build" -j "$jobs" >/dev/null
}

build old "$old" &
build new "$new" &
wait

for b in old new; do
    read -r wall user sys < "$work/$b.total"
    echo "$b ($([ $b = old ] && echo "$old" || echo "$new")): $(echo "$user + $sys" | bc) CPU-s, ${wall} s wall"
    sort -rn "$work/$b.tu" | head -5 | awk '{printf "  %6.1f s %5d MB  %s\n", $1 + $2, $3 / 1024, $4}'
done
old_cpu=$(awk '{print $2 + $3}' "$work/old.total")
new_cpu=$(awk '{print $2 + $3}' "$work/new.total")
echo "new / old: $(echo "scale=2; $new_cpu * 100 / $old_cpu" | bc) %"
