#!/usr/bin/env bash
# Installs what the build needs, configures, builds and runs every test.
#   tools/test.sh             normal build in build/
#   tools/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
#   tools/test.sh --fuzz      libFuzzer targets (clang) in build-fuzz/, a short smoke run each
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-normal}
bash tools/install-deps.sh

jobs=$(nproc)
case "$mode" in
  normal)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$jobs"
    ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300 -LE bench
    ;;
  --sanitize)
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDORV_SANITIZE=ON -DDORV_BENCH=OFF
    cmake --build build-asan -j"$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600 -LE bench
    ;;
  --fuzz)
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDORV_FUZZ=ON -DDORV_SANITIZE=ON -DDORV_BENCH=OFF
    cmake --build build-fuzz -j"$jobs"
    ctest --test-dir build-fuzz --output-on-failure -j"$jobs" --timeout 300 -L fuzz
    ;;
  *)
    echo "usage: tools/test.sh [--sanitize|--fuzz]" >&2
    exit 2
    ;;
esac
