#!/usr/bin/env bash
# Builds tamberlin_1.0.0_amd64.deb from a configured build folder, checks it with lintian,
# installs it, runs the host, Ardour and Audacity tests against the installed plug-ins and preview host,
# then removes it and checks that nothing is left. Needs root, for apt-get.
#   bash tools/test-package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
package="$build/tamberlin_1.0.0_amd64.deb"

(cd "$build" && cpack -G DEB)
echo "== lintian"
lintian --fail-on error --pedantic --info "$package"
echo "size: $(stat -c %s "$package") bytes; $(dpkg-deb -f "$package" Depends)"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$package"
files=$(dpkg -L tamberlin)
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tamberlin > /dev/null 2>&1 || true' EXIT

echo "== the installed preview host"
tamberlin-preview --help | head -n 1
# With DISPLAY unset an X program fails, also where an X server listens on :0, as on a
# musician's desktop: one is started there when none is (and the timeout ends a preview that
# opened a window on it anyway).
display_zero=""
if [ ! -e /tmp/.X11-unix/X0 ] && [ ! -e /tmp/.X0-lock ]; then
    Xvfb :0 -nolisten tcp > /dev/null 2>&1 &
    display_zero=$!
    for _ in $(seq 100); do [ -e /tmp/.X11-unix/X0 ] && break; sleep 0.1; done
fi
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tamberlin > /dev/null 2>&1 || true; [ -z "$display_zero" ] || kill "$display_zero" 2> /dev/null || true' EXIT
if env -u DISPLAY timeout 60 tamberlin-preview > /tmp/tamberlin-no-display.txt 2>&1; then
    echo "tamberlin-preview without a display should fail"; exit 1
fi
cat /tmp/tamberlin-no-display.txt
grep -q "needs an X display" /tmp/tamberlin-no-display.txt
if [ -n "$display_zero" ]; then
    kill "$display_zero"
    wait "$display_zero" 2> /dev/null || true
    display_zero=""
fi
xvfb-run -a tamberlin-preview --lrc /usr/share/tamberlin/examples/lantern-road.lrc --screenshot "$build/installed.png"

echo "== host, Ardour and Audacity tests against the installed plug-ins"
export TAMBERLIN_VST3_BUNDLE=/usr/lib/vst3/Tamberlin.vst3
export TAMBERLIN_LV2_BUNDLE=/usr/lib/lv2/Tamberlin.lv2
export TAMBERLIN_PREVIEW=/usr/bin/tamberlin-preview
xvfb-run -a "$build/tests/tamberlin-host-tests"
xvfb-run -a "$build/tests/tamberlin-daw-tests"

echo "== removal"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tamberlin
trap - EXIT
left=0
for file in $files; do
    if [ -f "$file" ]; then
        echo "left behind: $file"; left=1
    fi
done
if dpkg -s tamberlin > /dev/null 2>&1; then
    echo "tamberlin is still installed"; left=1
fi
exit $left
