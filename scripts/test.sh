#!/usr/bin/env bash
# Builds every target and runs the whole test suite with CTest.
#   scripts/test.sh            debug build in build/debug
#   scripts/test.sh --sanitize AddressSanitizer + UndefinedBehaviorSanitizer in build/asan
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build/debug; extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build/asan; extra=(-DDEXILO_SANITIZE=ON)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
