#!/usr/bin/env bash
# Project commands: ./do deps | run [-- ARGS] | test | bench
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}

# Distribution packages the build, tests and tools need (Debian names).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  fonts-dejavu-core libfontconfig-dev
  libglm-dev nlohmann-json3-dev
  libcurl4-openssl-dev zlib1g-dev libsqlite3-dev libcpp-httplib-dev libpng-dev
  librsvg2-bin ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

cmd_deps() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

configure() { # dir build-type sanitize
  local dir=$1 type=$2 san=$3
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZELK_SANITIZE="$san"
  fi
}

cmd_run() {
  cmd_deps
  configure build/release RelWithDebInfo OFF
  cmake --build build/release -j "$JOBS" --target carfix assets
  exec build/release/app/carfix "$@"
}

cmd_test() {
  cmd_deps
  configure build/test Debug ON
  cmake --build build/test -j "$JOBS"
  local log=build/test/ctest.log
  set +e
  (cd build/test && ctest -j "$JOBS" --output-on-failure --timeout 600) 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  echo
  grep -E "tests passed|tests failed" "$log" | tail -1 || true
  return "$rc"
}

cmd_bench() {
  cmd_deps
  configure build/bench Release OFF
  # The game's benchmarks run the program itself on the built asset tree.
  cmake --build build/bench -j "$JOBS" --target benchmarks carfix assets
  local b
  for b in build/bench/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
  done
}

case "${1:-}" in
  deps) cmd_deps ;;
  run) shift; [ "${1:-}" = "--" ] && shift; cmd_run "$@" ;;
  test) cmd_test ;;
  bench) shift; cmd_bench "$@" ;;
  *) echo "usage: ./do deps | run [-- ARGS] | test | bench" >&2; exit 2 ;;
esac
