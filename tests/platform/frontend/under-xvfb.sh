#!/usr/bin/env bash
# Runs a program in a display of its own: a fresh Xvfb (software OpenGL through Mesa) that ends
# with it. Listing a test program's tests needs no display.
set -euo pipefail
for a in "$@"; do
  if [[ "$a" == --gtest_list_tests ]]; then exec "$@"; fi
done
dir=$(mktemp -d)
# Xvfb writes its display number down a pipe once it takes connections: the read waits for that
# line (or for the end of the pipe, if Xvfb dies first); its bound only ends a hung start.
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
if ! read -r -t 120 display <"$dir/display" || [[ -z "$display" ]]; then
  echo "under-xvfb: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# Mesa's and SDL's own allocations live as long as the process; they are not the game's leaks.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"
