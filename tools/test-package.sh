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
if env -u DISPLAY tamberlin-preview > /tmp/tamberlin-no-display.txt 2>&1; then
    echo "tamberlin-preview without a display should fail"; exit 1
fi
cat /tmp/tamberlin-no-display.txt
grep -q "needs an X display" /tmp/tamberlin-no-display.txt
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
