#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time.
#   fuzz/run.sh [SECONDS]     default 30 per target; exits non-zero on the first finding
# clang 16 is the one used: the platform captures structured bindings in lambdas, which clang 14
# does not compile.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
dir=build/fuzz
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DDEXILO_FUZZ=ON -DDEXILO_SANITIZE=ON -DDEXILO_TESTS=OFF -DDEXILO_BENCH=OFF >/dev/null
targets=(condizione versione base64)
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  echo "fuzz_$t: ${seconds}s"
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$dir/fuzz_$t-" "$corpus" "fuzz/seeds/$t" 2>"$dir/fuzz_$t.log" \
    || { tail -n 60 "$dir/fuzz_$t.log"; echo "fuzz_$t: FAILED"; exit 1; }
  grep -E "^Done|#[0-9]+.*DONE" "$dir/fuzz_$t.log" | tail -n 1 || true
done
echo "fuzz: all targets ran clean"
