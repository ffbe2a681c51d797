#!/usr/bin/env bash
# Velloran set-up: installs what is missing, builds, then starts the game or runs the tests.
#   ./setup.sh run     install, build and start the game
#   ./setup.sh test    install, build and run every test
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"; shift || true
build="${VELLORAN_BUILD_DIR:-$here/build}"

install_missing() {
  local missing=()
  while read -r pkg; do
    pkg="${pkg%%#*}"; pkg="${pkg// /}"
    [ -z "$pkg" ] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$here/deps/debian-packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build_all() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELLORAN_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$build" --parallel "$(nproc)"
}

install_missing
build_all
case "$mode" in
  run)
    exec "$build/velloran" "$@" ;;
  test)
    cd "$build"
    exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@" ;;
  *)
    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
