#!/usr/bin/env bash
# Builds Dexilo (release) and runs it; extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target dexilo
exec ./build/release/src/app/dexilo "$@"
