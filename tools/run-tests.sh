#!/usr/bin/env bash
# Builds every test program and runs them all: in a Release build (Ardour loading both formats
# included); once more built with AddressSanitizer, UndefinedBehaviorSanitizer and JUCE's leak
# detector; the threading tests and the stress run built with ThreadSanitizer; the Debian
# package built, linted, installed, tested and removed; and each fuzz target for a short while.
# Exits non-zero on any failure. Tests that open windows run under Xvfb, which this script starts.
source "$(dirname "$0")/preamble.sh"
jobs=$(nproc)

# Each stage's time, and the whole run's, printed as each ends: where CI's time goes.
echo "== Set-up (Debian packages): $SECONDS s"
stage_name=""
stage() {
    [ -n "$stage_name" ] && echo "== $stage_name: $((SECONDS - stage_start)) s"
    stage_name="$1"
    stage_start=$SECONDS
    [ -n "$stage_name" ] && echo "== $stage_name"
    return 0
}

stage "Checking the formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

build_sanitize() {
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
        -DTAMBERLIN_BUILD_TESTS=ON -DTAMBERLIN_SANITIZE=ON
    cmake --build build-sanitize --parallel "$jobs"
}

build_tsan() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
        -DTAMBERLIN_BUILD_TESTS=ON -DTAMBERLIN_TSAN=ON
    cmake --build build-tsan --parallel "$jobs" --target tamberlin-tests tamberlin-host-tests
}

# While a stage's tests run, the next stage's build goes ahead at the idle scheduling priority,
# which takes only the processor time the tests leave unused. The next stage waits for it, then
# builds again in the foreground: a no-op when it went well, where any error shows when not.
# Its own output goes to a log of its own; it runs in a process group of its own, which is
# stopped if this script ends first.
ahead_log="$(mktemp)"
ahead_pid=""
trap '[ -z "$ahead_pid" ] || kill -- -"$ahead_pid" 2> /dev/null || true' EXIT

start_ahead() {
    set -m
    (chrt --idle -p 0 "$BASHPID" && "$@") > "$ahead_log" 2>&1 &
    ahead_pid=$!
    set +m
}

finish_ahead() {
    wait "$ahead_pid" || echo "(the build ahead did not finish; its log: $(tail -n 5 "$ahead_log"))"
    ahead_pid=""
}

stage "Release build"
configure_release -DTAMBERLIN_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"
start_ahead build_sanitize
xvfb-run -a ctest --test-dir build --output-on-failure --no-tests=error

stage "AddressSanitizer and UndefinedBehaviorSanitizer build"
finish_ahead
build_sanitize
start_ahead build_tsan
# Ardour cannot load plug-ins built with AddressSanitizer, so its tests run in the other builds.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    xvfb-run -a ctest --test-dir build-sanitize --output-on-failure --no-tests=error --label-exclude daw

stage "ThreadSanitizer build: state calls, the transport, the voice and sharing across threads, and the stress run"
finish_ahead
build_tsan
start_ahead bash tools/fuzz.sh --build-only
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt"
xvfb-run -a build-tsan/tests/tamberlin-tests --gtest_filter='ThreadedState.*:ThreadedVoice.*:ThreadedSharing.*:SharedStage.*:HostTransport.*'
xvfb-run -a build-tsan/tests/tamberlin-host-tests --gtest_filter='*/Stress.*'
unset TSAN_OPTIONS

stage "Debian package: built, linted, installed, tested and removed"
bash tools/test-package.sh build

stage "Fuzzing, 30 seconds a target"
finish_ahead
bash tools/fuzz.sh 30

stage ""
echo "== The whole run, set-up included: $SECONDS s"
