#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those missing.
# Idempotent and quiet when everything is already there. With --frontend (or VDR_FRONTEND=1) it
# adds the desktop front end's: SDL2, SDL2_ttf and SDL2_image (its SVG loader draws the icons), the
# DejaVu fonts with Noto CJK for the glyphs DejaVu lacks, libpng, and Xvfb with Mesa's software
# OpenGL for its tests, and the game-icons set from the npm registry (build/npm), which the
# icons under content/sprites/ are taken from (content/sprites/make-icons.py).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ ccache
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libbullet-dev librecast-dev
  nlohmann-json3-dev rapidjson-dev libcli11-dev libenet-dev libsodium-dev
)

frontend="${VDR_FRONTEND:-}"
for arg in "$@"; do
  case "$arg" in
    --frontend) frontend=1 ;;
    *) echo "install-deps: unknown option '$arg' (only --frontend)" >&2; exit 2 ;;
  esac
done
wants_frontend() { [ -n "$frontend" ] && [ "$frontend" != 0 ]; }
if wants_frontend; then
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  packages+=(
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libx11-dev fonts-dejavu-core fonts-noto-cjk libpng-dev
    xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgl-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The icon set, at the version the shipped icons were taken from.
icon_set=@iconify-json/game-icons
icon_version=1.2.4
if wants_frontend; then
  have=$(node -p "require('./build/npm/node_modules/$icon_set/package.json').version" 2>/dev/null || true)
  if [ "$have" != "$icon_version" ]; then
    echo "install-deps: installing $icon_set@$icon_version from the npm registry into build/npm"
    mkdir -p build/npm
    npm install --prefix build/npm --no-save --no-audit --no-fund --loglevel=error \
      "$icon_set@$icon_version" >/dev/null
  fi
fi
