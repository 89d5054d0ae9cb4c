#!/usr/bin/env bash
# Builds Tamberlin in Release, installs Tamberlin.vst3 into ~/.vst3 and opens it in Tamberlin
# Preview, a small host that loads the installed bundle the way a DAW does, playing a demo song.
# Extra arguments go to the preview host (try --help).
source "$(dirname "$0")/preamble.sh"
configure_release
cmake --build build --parallel "$(nproc)" --target Tamberlin_VST3 tamberlin-preview

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tamberlin.vst3"
cp -r build/plugin/Tamberlin_artefacts/Release/VST3/Tamberlin.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Tamberlin.vst3"

if [ $# -eq 0 ]; then
    set -- --lrc examples/lantern-road.lrc --play
fi

exec build/tools/tamberlin-preview --plugin "$HOME/.vst3/Tamberlin.vst3" "$@"
