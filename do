#!/usr/bin/env bash
# Project commands: ./do deps | run [-- ARGS] | test | bench | fuzz [SECONDS [TARGET...]]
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

# Only `./do fuzz` needs these: libFuzzer comes with clang.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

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

# The test programs and suites that start threads of their own (the plugin's thread,
# the loopback HTTP servers, the main-thread queue's posters); they run a second time
# under ThreadSanitizer. A new threaded suite joins by its name here.
TSAN_PROGRAMS=(engine_tests plugin_tests sdk_tests)
TSAN_TESTS='ZelkAdsPluginTest.*:AdUnitTest.*:ClientPluginTest.*:AdUnitBridgeTest.*:AdsOnScreenTest.*:ControllerTest.*:RecordedControllerTest.*'
TSAN_TESTS+=':CurlHttpClientTest.*:RedirectRefusalTest.*:MainThreadQueueTest.*:TransportTest.*:*WireTest.*'

run_tsan() {
  if [ ! -f build/tsan/build.ninja ]; then
    cmake -S "$ROOT" -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE_THREAD=ON
  fi
  cmake --build build/tsan -j "$JOBS" --target "${TSAN_PROGRAMS[@]}"
  local p rc=0
  for p in "${TSAN_PROGRAMS[@]}"; do
    echo "== ThreadSanitizer: $p"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/tests/tsan.supp" build/tsan/tests/"$p" --gtest_filter="$TSAN_TESTS" --gtest_brief=1 || rc=1
  done
  return "$rc"
}

cmd_test() {
  cmd_deps
  configure build/test Debug ON
  cmake --build build/test -j "$JOBS"
  local log=build/test/ctest.log
  set +e
  (cd build/test && ctest -j "$JOBS" --output-on-failure --timeout 600) 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  run_tsan
  local tsan=$?
  set -e
  echo
  grep -E "tests passed|tests failed" "$log" | tail -1 || true
  [ "$tsan" -eq 0 ] && echo "ThreadSanitizer: clean" || echo "ThreadSanitizer: FAILED"
  [ "$rc" -ne 0 ] && return "$rc"
  return "$tsan"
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

# Every fuzz target of fuzz/ (or the TARGETs named) for SECONDS each (default 60),
# FUZZ_JOBS at a time (default 2), in build/fuzz (clang, address and undefined
# sanitizers). An input running over a minute counts as a hang. Corpora grow
# in build/fuzz/corpus; an input that crashes, hangs or leaks is left in
# build/fuzz/artifacts/TARGET and fails the run: once mended, add it to
# fuzz/regressions/TARGET, which `./do test` replays.
cmd_fuzz() {
  local seconds=${1:-60} jobs=${FUZZ_JOBS:-2}
  shift || true
  PACKAGES+=("${FUZZ_PACKAGES[@]}")
  cmd_deps
  local dir=build/fuzz
  if [ ! -f "$dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZELK_SANITIZE=ON -DZELK_FUZZ=ON -DZELK_TESTS=OFF
  fi
  cmake --build "$dir" -j "$JOBS" --target fuzzers assets
  fuzz_seeds "$dir"
  local targets=() t
  for t in "$dir"/fuzz/fuzz_*; do [ -x "$t" ] && targets+=("${t##*/fuzz_}"); done
  [ $# -gt 0 ] && targets=("$@")
  mkdir -p "$dir/logs"
  printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c '
    t={}; d='"$dir"'; mkdir -p "$d/corpus/$t" "$d/artifacts/$t"
    max=16384; case $t in template|png) max=65536 ;; esac
    dirs=("$d/corpus/$t" "$d/seeds/$t"); [ -d fuzz/regressions/$t ] && dirs+=(fuzz/regressions/$t)
    "$d/fuzz/fuzz_$t" -max_total_time='"$seconds"' -timeout=60 -rss_limit_mb=2048 -max_len=$max \
      -print_final_stats=1 -artifact_prefix="$d/artifacts/$t/" "${dirs[@]}" > "$d/logs/$t.log" 2>&1 || true'
  local failed=0 log runs cov found
  printf '%-12s %14s %8s %8s  %s\n' target executions cov ft result
  for t in "${targets[@]}"; do
    log="$dir/logs/$t.log"
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o "[0-9]*$" || true)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 | awk '{print $2, $4}' || true)
    # slow-unit-* files only note inputs over 10 s; crashes, hangs, leaks and ooms fail.
    found=$(find "$dir/artifacts/$t" -type f ! -name 'slow-unit-*' | head -3 | tr '\n' ' ')
    printf '%-12s %14s %8s %8s  %s\n' "$t" "${runs:--}" ${cov:-- -} "${found:-ok}"
    [ -n "$found" ] && failed=1
  done
  return "$failed"
}

# Seeds from the repo's own files: templates, controllers, scripts, recipes, and the
# smallest pictures and sounds of the built asset tree; gzip seeds are those files packed.
fuzz_seeds() {
  local dir=$1/seeds built=$1/assets
  rm -rf "$dir"
  mkdir -p "$dir"/{template,controller,gzip,sdk_config,script,png,wav,recipe,rules,languages,fills,client_id,sdk_config_path}
  seed() { # TARGET: copies the files named on stdin, named after their paths
    local f
    while read -r f; do cp "$f" "$dir/$1/$(echo "$f" | tr / _)"; done
  }
  find assets -name '*.json' ! -name '*.controller.json' ! -name '*.sprite.json' ! -path 'assets/db/*' | seed template
  find assets -name '*.controller.json' | seed controller
  find assets -name '*.sfx' | seed recipe
  ls fuzz/seeds/sdk_config/* | seed sdk_config
  ls tests/scripts/*.script | seed script
  ls fuzz/seeds/rules/* | seed rules
  ls assets/db/*.json | seed languages
  ls plugin/fills/*.json | seed fills
  # What lies where a file belongs: its first byte says what (fuzz/FuzzSupport.h).
  ls fuzz/seeds/client_id/* | seed client_id
  for f in fuzz/seeds/sdk_config/*; do { printf '\0'; cat "$f"; } > "$dir/sdk_config_path/$(basename "$f")"; done
  local kind f
  for kind in png wav; do
    find "$built" -name "*.$kind" -printf '%s %p\n' | sort -n | head -40 | cut -d' ' -f2- | seed "$kind"
  done
  for f in "$dir"/controller/* "$dir"/script/* "$dir"/sdk_config/*; do
    gzip -9 -n -c "$f" > "$dir/gzip/$(basename "$f").gz"
  done
}

case "${1:-}" in
  deps) cmd_deps ;;
  run) shift; [ "${1:-}" = "--" ] && shift; cmd_run "$@" ;;
  test) cmd_test ;;
  bench) shift; cmd_bench "$@" ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  *) echo "usage: ./do deps | run [-- ARGS] | test | bench | fuzz [SECONDS [TARGET...]]" >&2; exit 2 ;;
esac
