#!/usr/bin/env bash
# Fails on any C++ file of the tree (tracked or new) that differs from .clang-format; `make format`
# fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard '*.h' '*.cpp')
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "$out" | grep -E '^[^ ].*(warning|error):' | cut -d: -f1 | sort -u | sed 's/^/unformatted: /' >&2
  echo "check-format: run 'make format'" >&2
  exit 1
fi
