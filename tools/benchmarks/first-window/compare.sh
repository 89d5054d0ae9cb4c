#!/usr/bin/env bash
# Tamberlin's first window, idle and memory beside their anchors, each run a fresh process on an
# X server of its own, in alternating order (A B B A), medians of the runs:
#   - the first paint against a blank JUCE window (an editor that paints nothing) and JUCE's
#     plug-in template (one line of text), with the fonts installed and with many more (copies
#     of the installed fonts in a home folder of the runs' own, cached as a desktop caches them);
#   - the processor time with the window open while the host plays, against the template's;
#   - the memory of 16 instances, without and with their windows, against 16 of each anchor's.
# Builds what it measures in build/ (Release, benchmarks on).
#   bash tools/benchmarks/first-window/compare.sh [ROUNDS] [IDLE_SECONDS] [FONT_COPIES]
set -euo pipefail
cd "$(dirname "$0")/../../.."

rounds=${1:-8}
idle_seconds=${2:-8}
font_copies=${3:-3}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMBERLIN_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build --target tamberlin-first-window > /dev/null

program=build/tools/benchmarks/first-window/tamberlin-first-window
tamberlin=build/plugin/Tamberlin_artefacts/Release/VST3/Tamberlin.vst3
blank=build/tools/benchmarks/first-window/TamberlinBlankPlugin_artefacts/Release/VST3/BlankPlugin.vst3
template=build/tools/benchmarks/first-window/TamberlinEmptyPlugin_artefacts/Release/VST3/EmptyPlugin.vst3

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# One run: its output line is kept under the plug-in's name and the measurement's.
run() {
    local measurement=$1 bundle=$2
    shift 2
    xvfb-run -a "$program" "$bundle" "$@" | tail -n 1 >> "$results/$measurement.$(basename "$bundle" .vst3)"
}

# Runs a measurement over the bundles given, ROUNDS times each, in A B B A order.
alternate() {
    local measurement=$1 arguments=$2
    shift 2
    local forward=("$@") backward=()

    for ((i = ${#forward[@]} - 1; i >= 0; i--)); do
        backward+=("${forward[i]}")
    done

    for ((round = 0; round < rounds; round++)); do
        local order=("${forward[@]}")
        ((round % 2 == 1)) && order=("${backward[@]}")

        for bundle in "${order[@]}"; do
            # shellcheck disable=SC2086
            run "$measurement" "$bundle" $arguments
        done
    done
}

# The median of the number that follows a label in each of a measurement's lines.
median() {
    local measurement=$1 name=$2 label=$3
    sed -n "s/.*$label\([0-9.]*\).*/\1/p" "$results/$measurement.$name" | sort -g | awk '
        { v[NR] = $1 }
        END { if (NR == 0) { print "nan"; exit } print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

alternate paint "" "$tamberlin" "$blank" "$template"
alternate idle "--idle $idle_seconds" "$tamberlin" "$template"
alternate instances "--instances 16" "$tamberlin" "$blank" "$template"

# Many more fonts: copies of the installed ones in the runs' own home folder, which JUCE's font
# list and fontconfig both read (~/.fonts), cached once as a desktop's fontconfig would.
home=$(mktemp -d)
trap 'rm -rf "$results" "$home"' EXIT

for ((copy = 1; copy <= font_copies; copy++)); do
    mkdir -p "$home/.fonts/copy-$copy"
    find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' -o -name '*.pfb' \) -exec cp -t "$home/.fonts/copy-$copy" {} +
done

font_files=$(find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' -o -name '*.pfb' \) | wc -l)
more_font_files=$(find /usr/share/fonts "$home/.fonts" -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' -o -name '*.pfb' \) | wc -l)
(
    export HOME=$home XDG_CACHE_HOME=$home/.cache
    fc-cache "$home/.fonts"
    alternate morefonts "" "$tamberlin" "$template"
)

echo
echo "The first window, editor to first complete paint (medians of $rounds fresh processes each):"
t=$(median paint Tamberlin "first paint ")
b=$(median paint BlankPlugin "first paint ")
e=$(median paint EmptyPlugin "first paint ")
echo "  $font_files font files: Tamberlin $t ms, blank window $b ms, JUCE's template $e ms; Tamberlin / blank $(ratio "$t" "$b")"
tm=$(median morefonts Tamberlin "first paint ")
em=$(median morefonts EmptyPlugin "first paint ")
echo "  $more_font_files font files: Tamberlin $tm ms ($(ratio "$tm" "$t") x its figure above), JUCE's template $em ms ($(ratio "$em" "$e") x); Tamberlin / blank $(ratio "$tm" "$b")"

echo "Memory of the module and the first instance: Tamberlin +$(median paint Tamberlin "instance +") MB," \
    "blank +$(median paint BlankPlugin "instance +") MB, template +$(median paint EmptyPlugin "instance +") MB"

echo "Idle, the window open while the host plays, the whole process over $idle_seconds s:"
ti=$(median idle Tamberlin "playing: ")
ei=$(median idle EmptyPlugin "playing: ")
echo "  Tamberlin $ti % of a core, JUCE's template $ei %; Tamberlin / template $(ratio "$ti" "$ei")"

echo "Memory of 16 instances, without windows and with them:"
tw=$(median instances Tamberlin "rss +")
tww=$(median instances Tamberlin "without windows, +")
for anchor in BlankPlugin EmptyPlugin; do
    aw=$(median instances "$anchor" "rss +")
    aww=$(median instances "$anchor" "without windows, +")
    echo "  Tamberlin +$tw MB and +$tww MB; $anchor +$aw MB and +$aww MB; Tamberlin / $anchor $(ratio "$tw" "$aw") and $(ratio "$tww" "$aww")"
done
