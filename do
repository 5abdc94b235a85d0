#!/usr/bin/env bash
# Project commands: ./do deps | run [-- ARGS] | serve [-- ARGS] | test | bench | fuzz [SECONDS [TARGET...]] | package | docs
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}

# Distribution packages the build, tests and tools need (Debian names).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev
  fonts-dejavu-core libfontconfig-dev
  libglm-dev nlohmann-json3-dev libgettextpo-dev
  libcurl4-openssl-dev zlib1g-dev libsqlite3-dev libcpp-httplib-dev libpng-dev
  librsvg2-bin ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  libcli11-dev
  # Installing and packaging, and the SDK's reference and schemas: their checks run in the tests.
  doxygen lintian appstream desktop-file-utils man-db python3-jsonschema
  libsodium-dev libpq-dev postgresql
  chromium chromium-driver python3-selenium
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
  # Node and npm for the dashboard's charting library, from the distribution unless the
  # machine has them already (a Node of its own brings npm with it).
  command -v npm >/dev/null || missing+=" nodejs npm"
  if [ -n "${missing// /}" ]; then
    echo "Installing: $missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
  fi
  web_deps
}

# The dashboard's pages load their charting library from server/web/node_modules,
# installed exactly as its lock file says (again only when the lock file changed).
web_deps() {
  local web=server/web
  [ -f "$web/package-lock.json" ] || return 0
  [ "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ] && return 0
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
}

configure() { # dir build-type sanitize
  local dir=$1 type=$2 san=$3
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZELK_SANITIZE="$san"
  fi
}

# The ad back end's data for ./do serve and ./do run: its SQLite file, reserve copies,
# client hash key, the configuration made from server/example/carfix.json and the
# development account's token (made on first start, never in the tree).
SERVER_DATA=${CARFIX_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/carfix/server}

server_prepare() { # dir of a built carfix-server
  local bin=$1/server/carfix-server
  mkdir -p "$SERVER_DATA"
  chmod 700 "$SERVER_DATA"
  if [ ! -f "$SERVER_DATA/carfix.json" ] || [ ! -f "$SERVER_DATA/dev-account.env" ]; then
    local token hash
    token=$("$bin" new-token | awk '/^token:/ {print $2}')
    hash=$(printf '%s' "$token" | "$bin" hash-token)
    sed "s/\"token_sha256\": \"0\{64\}\"/\"token_sha256\": \"$hash\"/" server/example/carfix.json > "$SERVER_DATA/carfix.json"
    ( umask 077; printf 'ZELK_ADS_ACCOUNT_ID=zelk\nZELK_ADS_TOKEN=%s\n' "$token" > "$SERVER_DATA/dev-account.env" )
    local password
    password=$("$bin" new-token | awk '/^token:/ {print $2}' | cut -c1-20)
    ( umask 077; printf '%s\n' "$password" > "$SERVER_DATA/admin-password" )
    printf '%s\n' "$password" | "$bin" add-admin admin --config "$SERVER_DATA/carfix.json" > /dev/null
    echo "The ad back end's development configuration is $SERVER_DATA/carfix.json;"
    echo "the dashboard (http://127.0.0.1:8780/admin/) user is admin, its password in $SERVER_DATA/admin-password."
  fi
}

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/8780) 2>/dev/null; }

cmd_serve() {
  cmd_deps
  configure build/release RelWithDebInfo OFF
  cmake --build build/release -j "$JOBS" --target carfix-server
  server_prepare build/release
  exec build/release/server/carfix-server --config "$SERVER_DATA/carfix.json" --data "$SERVER_DATA" "$@"
}

cmd_run() {
  cmd_deps
  configure build/release RelWithDebInfo OFF
  cmake --build build/release -j "$JOBS" --target carfix assets carfix-server
  server_prepare build/release
  local server=""
  if ! server_listening; then
    build/release/server/carfix-server --config "$SERVER_DATA/carfix.json" --data "$SERVER_DATA" \
      > "$SERVER_DATA/server.log" 2>&1 &
    server=$!
    local i
    for i in $(seq 50); do server_listening && break; sleep 0.1; done
    echo "The ad back end runs for this game (log: $SERVER_DATA/server.log)."
  fi
  set +e
  (set -a; . "$SERVER_DATA/dev-account.env"; set +a; exec build/release/app/carfix "$@")
  local rc=$?
  set -e
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
  return "$rc"
}

# The test programs and suites that start threads of their own (the plugin's thread,
# the loopback HTTP servers, the main-thread queue's posters); they run a second time
# under ThreadSanitizer. A new threaded suite joins by its name here.
TSAN_PROGRAMS=(engine_tests plugin_tests sdk_tests server_tests)
TSAN_TESTS='ZelkAdsPluginTest.*:AdUnitTest.*:ClientPluginTest.*:AdUnitBridgeTest.*:AdsOnScreenTest.*:ControllerTest.*:RecordedControllerTest.*'
TSAN_TESTS+=':CurlHttpClientTest.*:RedirectRefusalTest.*:MainThreadQueueTest.*:TransportTest.*:*WireTest.*'
TSAN_TESTS+=':Stores/*:ServerDurability*'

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

# CTest runs every test in a process of its own; here each test program also runs
# whole, once in order and once shuffled with a fixed seed (so a failure repeats), so
# a test that leaves the process changed for the tests after it fails too.
WHOLE_SEED=20270102

run_whole() {
  local dir=build/test/whole p name pids=() names=() rc=0 i
  mkdir -p "$dir"
  for p in build/test/tests/*_tests; do
    [ -x "$p" ] || continue
    name=$(basename "$p")
    ( cd build/test && "tests/$name" --gtest_brief=1 > "whole/$name.log" 2>&1 ) &
    pids+=($!)
    names+=("$name")
    ( cd build/test &&
      "tests/$name" --gtest_brief=1 --gtest_shuffle --gtest_random_seed=$WHOLE_SEED > "whole/$name.shuffled.log" 2>&1 ) &
    pids+=($!)
    names+=("$name (shuffled)")
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "== run whole: ${names[$i]} passed"
    else
      name=${names[$i]%% *}
      echo "== run whole: ${names[$i]} FAILED (shuffle seed $WHOLE_SEED); see $dir/$name*.log"
      grep -h -E '^\[  FAILED  \]' "$dir/$name".*log "$dir/$name.log" 2>/dev/null | sort -u | head -20
      rc=1
    fi
  done
  return "$rc"
}

# A throw-away PostgreSQL cluster for the back end's tests: the distribution's server
# in a temporary folder, reached over a unix socket there only (no TCP port), run as
# the postgres user when we are root. Its address goes to the tests in CARFIX_TEST_PG.
PG_DIR=""
pg_start() { # [durable]: fsync on, for benchmarks
  local bin fsync="-c fsync=off"
  [ "${1:-}" = durable ] && fsync=""
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -n "$bin" ] && [ -x "$bin/initdb" ] || { echo "PostgreSQL is not installed: its test cases cannot run"; return 1; }
  PG_DIR=$(mktemp -d /tmp/carfix-pg-XXXXXX)
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    as=(runuser -u postgres --)
  fi
  "${as[@]}" "$bin/initdb" -D "$PG_DIR/data" -U postgres --auth=trust -E UTF8 > "$PG_DIR/initdb.log" 2>&1 &&
    "${as[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $PG_DIR -c max_connections=400 $fsync" start > /dev/null ||
    { echo "PostgreSQL did not start:"; cat "$PG_DIR"/*.log; return 1; }
  export CARFIX_TEST_PG="host=$PG_DIR port=5432 user=postgres dbname=postgres"
  echo "PostgreSQL for the tests: $PG_DIR"
}
pg_stop() {
  [ -n "$PG_DIR" ] || return 0
  local bin as=()
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  [ "$(id -u)" -eq 0 ] && as=(runuser -u postgres --)
  "${as[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -m fast -w stop > /dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=""
}

cmd_test() {
  cmd_deps
  configure build/test Debug ON
  cmake --build build/test -j "$JOBS"
  local log=build/test/ctest.log
  set +e
  pg_start
  trap pg_stop EXIT
  (cd build/test && ctest -j "$JOBS" --output-on-failure --timeout 600) 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  run_whole
  local whole=$?
  run_tsan
  local tsan=$?
  pg_stop
  # The Debian package, built as a user would get it and checked by lintian,
  # desktop-file-validate and appstreamcli.
  echo "== package"
  (set -e; cmd_package)
  local package=$?
  set -e
  echo
  [ "$whole" -eq 0 ] && echo "Test programs whole and shuffled: passed" || echo "Test programs whole and shuffled: FAILED"
  [ "$tsan" -eq 0 ] && echo "ThreadSanitizer: clean" || echo "ThreadSanitizer: FAILED"
  [ "$package" -eq 0 ] && echo "Package: built and checked" || echo "Package: FAILED"
  grep -E "tests passed|tests failed" "$log" | tail -1 || true
  [ "$rc" -ne 0 ] && return "$rc"
  [ "$whole" -ne 0 ] && return "$whole"
  [ "$package" -ne 0 ] && return "$package"
  return "$tsan"
}

cmd_bench() {
  cmd_deps
  configure build/bench Release OFF
  # The game's benchmarks run the program itself on the built asset tree.
  cmake --build build/bench -j "$JOBS" --target benchmarks carfix assets carfix-server
  # The back end's benchmark compares SQLite with a PostgreSQL of its own.
  pg_start durable && export CARFIX_BENCH_PG=$CARFIX_TEST_PG
  trap pg_stop EXIT
  local b
  for b in build/bench/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
  done
}

# The Debian package in build/package/packages/, checked by lintian, and the AppStream
# screenshots in build/package/dist/screenshots/ (published with the homepage). The
# program goes to /usr/games, as Debian's policy wants a game's.
cmd_package() {
  cmd_deps
  local dir=build/package
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_TESTS=OFF -DCMAKE_INSTALL_BINDIR=games
  fi
  cmake --build "$dir" -j "$JOBS"
  cmake --build "$dir" --target screenshots
  rm -f "$dir"/packages/*.deb
  (cd "$dir" && cpack -G DEB)
  local deb
  deb=$(ls "$dir"/packages/*.deb)
  cmake -DDEB="$deb" -DWORK="$dir/package_check" -P dist/check_package.cmake
  echo "$deb"
}

# The SDK's API reference from its public headers into build/docs/html; a warning fails it.
cmd_docs() {
  cmd_deps
  mkdir -p build/docs
  (cd sdk && ZELK_SDK_VERSION=$(sed -n 's/.*kSdkVersion = "\([^"]*\)".*/\1/p' Version.h) \
     ZELK_DOCS_OUT="$ROOT/build/docs" doxygen Doxyfile)
  echo "build/docs/html/index.html"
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
  serve) shift; [ "${1:-}" = "--" ] && shift; cmd_serve "$@" ;;
  test) cmd_test ;;
  bench) shift; cmd_bench "$@" ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  package) cmd_package ;;
  docs) cmd_docs ;;
  *) echo "usage: ./do deps | run [-- ARGS] | serve [-- ARGS] | test | bench | fuzz [SECONDS [TARGET...]] | package | docs" >&2; exit 2 ;;
esac
