#!/usr/bin/env bash
# Fails on any `#include "game/…"` in game/ that reaches a layer above its own folder's, naming
# file and line. A folder includes its own layer and those below; session/ is the composition root
# and nothing else includes it. Includes still waiting to be turned into events or core interfaces
# are listed in scripts/layer-exceptions.txt ("file include", one a line); the list only shrinks.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bottom to top; folders on one line share a layer.
layers=(
  "core"
  "data localization"
  "scene audio animation services"
  "actor combat loot"
  "network match progress"
  "ui"
  "session"
)

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$((i + 1)); done
done

declare -A allowed used
exceptions=scripts/layer-exceptions.txt
if [[ -f $exceptions ]]; then
  while read -r file include _; do
    [[ -z $file || $file == \#* ]] && continue
    allowed["$file $include"]=1
  done < "$exceptions"
fi

bad=0
while IFS= read -r file; do
  from=${file#game/}
  from=${from%%/*}
  if [[ -z ${rank[$from]:-} ]]; then
    echo "$file: folder game/$from/ has no layer (add it to scripts/check-layers.sh)" >&2
    bad=$((bad + 1))
    continue
  fi
  while IFS=: read -r line include; do
    to=${include#game/}
    to=${to%%/*}
    if [[ -z ${rank[$to]:-} ]]; then
      echo "$file:$line: includes $include, whose folder has no layer" >&2
      bad=$((bad + 1))
    elif ((rank[$to] > rank[$from])); then
      if [[ -n ${allowed["$file $include"]:-} ]]; then
        used["$file $include"]=1
      else
        echo "$file:$line: game/$from/ (layer ${rank[$from]}) includes $include (layer ${rank[$to]})" >&2
        bad=$((bad + 1))
      fi
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' "$file" |
    sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(git ls-files -co --exclude-standard 'game/*.h' 'game/*.cpp')

for entry in "${!allowed[@]}"; do
  [[ -z ${used[$entry]:-} ]] && echo "check-layers: '$entry' is gone; remove it from $exceptions" >&2
done

if ((bad > 0)); then
  echo "check-layers: $bad include(s) against game/'s layer order (README, Layout)" >&2
  exit 1
fi
