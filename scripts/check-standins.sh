#!/usr/bin/env bash
# Proves that every stand-in ("minimal form") header can get a source file of its own without a
# link error: in a copy of the tree, each such header without a .cpp gets one beside it
# (including only its header), and the whole project, tests and benchmarks included, is built and
# linked. The build is optimized (Release, no sanitizers), so CI also runs the tests and every
# benchmark in it. The copy stays in $STANDINS_DIR (build/standins), so an unchanged tree is not
# built again.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
dir=${STANDINS_DIR:-build/standins}
src=$dir/src
mkdir -p "$src"

# The tree as it is: only files whose content changed are written (a file edited while an older
# copy was building is newer than its object, so times cannot be kept); what the tree no longer
# has leaves the copy.
incoming=$dir/incoming
rm -rf "$incoming"
mkdir -p "$incoming"
git ls-files -z -co --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$incoming"
(cd "$incoming" && find . -type f -print0) | while IFS= read -r -d '' f; do
    cmp -s "$incoming/$f" "$src/$f" || { mkdir -p "$(dirname "$src/$f")" && cp "$incoming/$f" "$src/$f"; }
done
rm -rf "$incoming"
comm -13 <(git ls-files -co --exclude-standard | sort) \
    <(cd "$src" && find . -path ./build -prune -o -type f -print | sed 's|^\./||' | sort) |
    while IFS= read -r stale; do
        grep -qx "$stale" "$dir/added.txt" 2>/dev/null || rm -f "$src/$stale"
    done

added=0
: > "$dir/added.txt.new"
while IFS= read -r header; do
    source="${header%.h}.cpp"
    [ -e "$source" ] && continue
    line=$(printf '#include "%s"' "$header")
    # Written only when new, so its unit is not rebuilt every run.
    [ "$(cat "$src/$source" 2>/dev/null)" = "$line" ] || printf '%s\n' "$line" > "$src/$source"
    echo "$source" >> "$dir/added.txt.new"
    added=$((added + 1))
done < <(grep -rlis --include='*.h' 'minimal form' game platform)
# A stand-in that got a real source file in the tree drops its generated one.
if [ -f "$dir/added.txt" ]; then
    comm -23 <(sort "$dir/added.txt") <(sort "$dir/added.txt.new") | while IFS= read -r gone; do
        git ls-files --error-unmatch "$gone" >/dev/null 2>&1 || rm -f "$src/$gone"
    done
fi
mv "$dir/added.txt.new" "$dir/added.txt"

[ -f "$dir/build/CMakeCache.txt" ] ||
    cmake -S "$src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$dir/build" -j "$jobs" > "$dir/build.log" 2>&1; then
    grep -E 'error|undefined reference|multiple definition' "$dir/build.log" | head -40 >&2
    echo "check-standins: the build with a source file beside each stand-in header failed" >&2
    exit 1
fi
echo "check-standins: $added stand-in headers given a source file of their own; everything links"
