#!/usr/bin/env bash
# Makes the README's pictures with the preview host's own --screenshot, so they always show the
# plug-in as it is: docs/edit-panel.png (a demo song loaded, transport stopped) and
# docs/display.png (the same song playing), docs/display-tsuki-no-fune.png (a Japanese song
# playing), docs/scripts/ (every script the tests cover), docs/stage-window.png and
# docs/stage-count-in.png, docs/sharing-window.png and docs/stage-on-a-phone.png. Runs on its own
# X server.
source "$(dirname "$0")/preamble.sh"
# The stage window opens where the singer last had one: here, where it opens the first time.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
configure_release
cmake --build build --parallel "$(nproc)" --target Tamberlin_VST3 tamberlin-preview

preview=(build/tools/tamberlin-preview --plugin build/plugin/Tamberlin_artefacts/Release/VST3/Tamberlin.vst3
         --lrc examples/lantern-road.lrc)
mkdir -p docs
xvfb-run -a "${preview[@]}" --screenshot docs/edit-panel.png
# Six ticks of the window's 33 ms timer take it to the display; a second is ample.
xvfb-run -a "${preview[@]}" --play --from 16.2 --screenshot docs/display.png --after 1
# A song in Japanese, shaped and drawn from the fonts the system picks for it.
xvfb-run -a build/tools/tamberlin-preview --plugin build/plugin/Tamberlin_artefacts/Release/VST3/Tamberlin.vst3 \
    --lrc examples/tsuki-no-fune.lrc --play --from 18.2 --screenshot docs/display-tsuki-no-fune.png --after 1
# Every script the tests cover: the edit panel with all of them, then the display, two scripts
# a picture (the current line and the next).
mkdir -p docs/scripts
scripts=(build/tools/tamberlin-preview --plugin build/plugin/Tamberlin_artefacts/Release/VST3/Tamberlin.vst3 --lrc tests/fixtures/scripts.lrc)
xvfb-run -a "${scripts[@]}" --screenshot docs/scripts/edit-panel.png
for from in 2.5 4.5 6.5 8.5 10.5; do
    xvfb-run -a "${scripts[@]}" --play --from "$from" --screenshot "docs/scripts/display-$from.png" --after 0.5
done
# The stage window, opened from the menu that a right-click on the display gives while the demo
# song plays, and captured through X on a screen with room for it beside the preview. A script
# for pictures, not a test: the pauses let the windows settle.
xvfb-run -a -s "-screen 0 2200x1200x24" bash -c '
    "$@" --play --from 16.2 &
    preview=$!
    window=$(xdotool search --sync --name "^Tamberlin Preview$" | head -1)
    sleep 1
    xdotool mousemove --window "$window" 400 200 click 3 sleep 0.5 mousemove_relative 20 12 sleep 0.5 click 1
    stage=$(xdotool search --sync --name "^Lantern Road - Tamberlin$" | head -1)
    sleep 1
    import -window "$stage" docs/stage-window.png
    kill "$preview"' _ "${preview[@]}"

# The stage window counting the singer in, two seconds before the first line of a song with an
# intro of twelve seconds, the transport stopped there.
intro="$(mktemp --suffix .lrc)"
printf '[ti:Lantern Road]\n[00:12.00]Count us in, the road is dark and long\n[00:15.50]A lantern swinging at the end of every song\n' > "$intro"
xvfb-run -a -s "-screen 0 2200x1200x24" bash -c '
    "$@" --from 10.2 &
    preview=$!
    window=$(xdotool search --sync --name "^Tamberlin Preview$" | head -1)
    sleep 1
    xdotool mousemove --window "$window" 400 30 click 3 sleep 0.5 mousemove_relative 20 12 sleep 0.5 click 1
    stage=$(xdotool search --sync --name "^Lantern Road - Tamberlin$" | head -1)
    sleep 1
    import -window "$stage" docs/stage-count-in.png
    kill "$preview"' _ build/tools/tamberlin-preview --plugin build/plugin/Tamberlin_artefacts/Release/VST3/Tamberlin.vst3 --lrc "$intro"
rm -f "$intro"

# The stage on a phone: shared from the menu that a right-click on the display gives while the
# demo song plays (the sharing window captured through X), and the page as a phone 390 pixels
# wide shows it, in Chromium over the loopback network.
xvfb-run -a -s "-screen 0 2200x1200x24" bash -c '
    "$@" --play --from 16.2 &
    preview=$!
    window=$(xdotool search --sync --name "^Tamberlin Preview$" | head -1)
    sleep 1
    xdotool mousemove --window "$window" 400 200 click 3 sleep 0.5 mousemove_relative 60 88 sleep 0.5 click 1
    sharing=$(xdotool search --sync --name "^Stage on a Phone or Tablet$" | head -1)
    sleep 1
    import -window "$sharing" docs/sharing-window.png
    settings="$XDG_CONFIG_HOME/Tamberlin/sharing.settings"
    token=$(sed -n "s/.*token=\"\([0-9a-f]*\)\".*/\1/p" "$settings")
    port=$(sed -n "s/.* port=\"\([0-9]*\)\".*/\1/p" "$settings")
    python3 tools/page-screenshot.py "http://127.0.0.1:$port/$token/" docs/stage-on-a-phone.png 390 844 "shown !== null"
    kill "$preview"' _ "${preview[@]}"
