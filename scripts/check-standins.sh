#!/usr/bin/env bash
# Proves that every stand-in ("minimal form") header can get a source file of its own without a
# link error: in a temporary copy of the tree, each such header without a .cpp gets one beside it
# (including only its header), and the whole project, tests included, is built and linked.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

git ls-files -z -co --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy"

added=0
while IFS= read -r header; do
    source="${header%.h}.cpp"
    [ -e "$copy/$source" ] && continue
    printf '#include "%s"\n' "$header" > "$copy/$source"
    added=$((added + 1))
done < <(grep -rlis --include='*.h' 'minimal form' game platform)

cmake -S "$copy" -B "$copy/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVDR_BENCH=OFF >/dev/null
if ! cmake --build "$copy/build" -j "$jobs" > "$copy/build.log" 2>&1; then
    grep -E 'error|undefined reference|multiple definition' "$copy/build.log" | head -40 >&2
    echo "check-standins: the build with a source file beside each stand-in header failed" >&2
    exit 1
fi
echo "check-standins: $added stand-in headers given a source file of their own; everything links"
