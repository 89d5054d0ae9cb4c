#!/usr/bin/env bash
# Builds every test program and runs them all: first in a Release build, then once more built
# with AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

export CCACHE_SLOPPINESS=time_macros
jobs=$(nproc)

echo "== Checking the formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== Release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMBERLIN_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"
xvfb-run -a ctest --test-dir build --output-on-failure --no-tests=error

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBERLIN_BUILD_TESTS=ON -DTAMBERLIN_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
xvfb-run -a ctest --test-dir build-sanitize --output-on-failure --no-tests=error
