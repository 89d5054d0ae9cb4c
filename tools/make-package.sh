#!/usr/bin/env bash
# Builds Tamberlin in Release and packs build/tamberlin_1.0.0_amd64.deb.
source "$(dirname "$0")/preamble.sh"
configure_release
cmake --build build --parallel "$(nproc)" --target Tamberlin_VST3 Tamberlin_LV2 tamberlin-preview tamberlin-packaged-docs
(cd build && cpack -G DEB)
