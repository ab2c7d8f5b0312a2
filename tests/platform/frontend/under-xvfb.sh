#!/usr/bin/env bash
# Runs a program in a display of its own: a fresh Xvfb (software OpenGL through Mesa) that ends
# with it. Listing a test program's tests needs no display.
set -euo pipefail
for a in "$@"; do
  if [[ "$a" == --gtest_list_tests ]]; then exec "$@"; fi
done
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
# Xvfb writes its display number once it takes connections.
for _ in $(seq 1 600); do
  [[ -s "$dir/display" ]] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then cat "$dir/xvfb.log" >&2; exit 1; fi
  sleep 0.05
done
[[ -s "$dir/display" ]] || { echo "under-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# Mesa's and SDL's own allocations live as long as the process; they are not the game's leaks.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"
