#!/usr/bin/env bash
# Installs what the project needs on Debian 12 (when missing) and builds it into build/.
# Usage: scripts/setup.sh [--no-build] [extra cmake arguments...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake ninja-build pkg-config qtbase5-dev libsqlite3-dev sqlite3
          libgtest-dev libgmock-dev googletest libbenchmark-dev binutils python3
          clang lld libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=1
if [ "${1:-}" = "--no-build" ]; then
    build=0
    shift
fi
if [ $build -eq 1 ]; then
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$top/build" --parallel
fi
