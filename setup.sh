#!/usr/bin/env bash
# Velloran set-up: installs what is missing, builds, then starts the game or runs the tests.
#   ./setup.sh run [--headless] [--seed N] [--capture out.png]
#                      install, build and start the game
#   ./setup.sh test    install, build and run every test
# VELLORAN_JOBS sets how many compilers and tests run at once (see
# tools/parallel_jobs.sh for the default).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"; shift || true
build="${VELLORAN_BUILD_DIR:-$here/build}"
# shellcheck source=tools/parallel_jobs.sh
source "$here/tools/parallel_jobs.sh"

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
  cmake --build "$build" --parallel "$jobs"
}

# The build writes where it put the program, so this never guesses its folder.
program() {
  local path
  path="$(cat "$build/velloran-program" 2>/dev/null || true)"
  if [ -z "$path" ] || [ ! -x "$path" ]; then
    echo "The build made no program (looked for the path in $build/velloran-program)" >&2
    exit 1
  fi
  echo "$path"
}

case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run [--headless] [--seed N] [--capture out.png] | test" >&2; exit 2 ;;
esac
jobs="$(parallel_jobs)"
install_missing
build_all
case "$mode" in
  run)
    prog="$(program)"
    exec "$prog" "$@" ;;
  test)
    cd "$build"
    exec ctest --output-on-failure --parallel "$jobs" --timeout 600 "$@" ;;
esac
