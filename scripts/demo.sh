#!/usr/bin/env bash
# Installs the dependencies, builds Mirovane and runs it on the demo pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
./build/mirovane /s
