#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those missing.
# Idempotent and quiet when everything is already there. With --frontend (or VDR_FRONTEND=1) it
# adds the desktop front end's: SDL2 and SDL2_ttf, the DejaVu fonts, libpng, and Xvfb with Mesa's
# software OpenGL for its tests.
set -euo pipefail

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
if [ -n "$frontend" ] && [ "$frontend" != 0 ]; then
  packages+=(
    libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libpng-dev
    xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgl-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
