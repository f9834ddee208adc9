#!/usr/bin/env bash
# Installs the dependencies, builds Mirovane twice (a plain build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both;
# then builds the libFuzzer targets with clang and runs each over its corpus and
# a fixed number of new inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMIROVANE_SANITIZE=ON -DMIROVANE_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROVANE_FUZZ=ON \
  -DMIROVANE_TESTS=OFF -DMIROVANE_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
(cd build-fuzz && ctest --output-on-failure)
