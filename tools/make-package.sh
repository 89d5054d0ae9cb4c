#!/usr/bin/env bash
# Builds Tamberlin in Release and packs build/tamberlin_1.0.0_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

export CCACHE_SLOPPINESS=time_macros
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)" --target Tamberlin_VST3 Tamberlin_LV2 tamberlin-preview tamberlin-packaged-docs
(cd build && cpack -G DEB)
