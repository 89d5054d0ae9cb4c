#!/usr/bin/env bash
# Tamberlin's first window, idle and memory beside their anchors, each run a fresh process on an
# X server of its own, in alternating order (A B B A), medians of the runs:
#   - the first paint against a blank JUCE window (an editor that paints nothing) and JUCE's
#     plug-in template (one line of text), with the fonts installed and with many more (copies
#     of the installed fonts in a home folder of the runs' own, cached as a desktop caches them);
#   - the processor time with the window open while the host plays, against the template's, and
#     the time a block takes the plug-in as the host calls it, Tamberlin hearing the voice, in
#     processes of their own and side by side with the null (the template, which passes the audio
#     through untouched) in one process, one host thread playing each block through both;
#   - the memory of 16 instances, without and with their windows, against 16 of each anchor's,
#     each given a song (which the anchors throw away and Tamberlin keeps), and without songs.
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
    xvfb-run -a "$program" "$bundle" "$@" | tail -n 2 >> "$results/$measurement.$(basename "$bundle" .vst3)"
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

# The numbers that follow a label in a measurement's lines, one a line, in the order of the runs.
values() {
    local measurement=$1 name=$2 label=$3
    sed -n "s/.*$label\([0-9.]*\).*/\1/p" "$results/$measurement.$name"
}

median_of() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "nan"; exit } print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The median of a measurement's figures, with their range.
median() {
    local m
    m=$(values "$@" | median_of)
    echo "$m ($(values "$@" | sort -g | head -n 1) to $(values "$@" | sort -g | tail -n 1))"
}

# The median of the ratios of two plug-ins' figures run by run: each round runs both, so a round
# compares them under the same load.
ratio() {
    local measurement=$1 a=$2 b=$3 label=$4
    paste <(values "$measurement" "$a" "$label") <(values "$measurement" "$b" "$label") | awk '{ printf "%.4f\n", $1 / $2 }' | median_of |
        awk '{ printf "%.2f", $1 }'
}

alternate paint "" "$tamberlin" "$blank" "$template"
alternate idle "--idle $idle_seconds" "$tamberlin" "$template"
for ((round = 0; round < rounds; round++)); do
    xvfb-run -a "$program" "$tamberlin" --beside "$template" "$idle_seconds" | tail -n 1 >> "$results/beside.Tamberlin"
done

alternate instances "--instances 16" "$tamberlin" "$blank" "$template"
alternate empty "--empty-instances 16" "$tamberlin" "$blank" "$template"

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
echo "The first window, editor to first complete paint, ms (medians of $rounds fresh processes each, ranges in brackets):"
echo "  $font_files font files: Tamberlin $(median paint Tamberlin "first paint "), blank window $(median paint BlankPlugin "first paint "), JUCE's template $(median paint EmptyPlugin "first paint ")"
echo "    Tamberlin / blank window $(ratio paint Tamberlin BlankPlugin "first paint "), JUCE's template / blank window $(ratio paint EmptyPlugin BlankPlugin "first paint ")"
echo "  $more_font_files font files: Tamberlin $(median morefonts Tamberlin "first paint "), JUCE's template $(median morefonts EmptyPlugin "first paint ")"
echo "    Tamberlin / JUCE's template $(ratio morefonts Tamberlin EmptyPlugin "first paint ") (with $font_files font files: $(ratio paint Tamberlin EmptyPlugin "first paint "))"

echo "Memory of the module and the first instance, MB: Tamberlin +$(median paint Tamberlin "instance +"), blank +$(median paint BlankPlugin "instance +"), template +$(median paint EmptyPlugin "instance +")"
echo "Memory the first window adds, MB: Tamberlin +$(median paint Tamberlin "window +"), blank +$(median paint BlankPlugin "window +"), template +$(median paint EmptyPlugin "window +")"
echo "    Tamberlin / blank window $(ratio paint Tamberlin BlankPlugin "window +"), Tamberlin / JUCE's template $(ratio paint Tamberlin EmptyPlugin "window +")"
echo "  by kind (Tamberlin; blank; template):"

for kind in "shared images" "heap" "text libraries" "font files" "plug-in code" "other"; do
    echo "    $kind: +$(median paint Tamberlin "$kind +" | cut -d' ' -f1); +$(median paint BlankPlugin "$kind +" | cut -d' ' -f1); +$(median paint EmptyPlugin "$kind +" | cut -d' ' -f1)"
done

echo "Idle, the window open while the host plays, the whole process over $idle_seconds s, % of a core:"
echo "  Tamberlin $(median idle Tamberlin "playing: "), JUCE's template $(median idle EmptyPlugin "playing: "); Tamberlin / template $(ratio idle Tamberlin EmptyPlugin "playing: ")"
echo "  a block as the host calls the plug-in, ns, the window hearing the voice: Tamberlin $(median idle Tamberlin "a block "), JUCE's template $(median idle EmptyPlugin "a block "); Tamberlin / template $(ratio idle Tamberlin EmptyPlugin "a block ")"
echo "  the same, blocks back to back: Tamberlin $(median idle Tamberlin "back to back "), JUCE's template $(median idle EmptyPlugin "back to back "); Tamberlin / template $(ratio idle Tamberlin EmptyPlugin "back to back ")"
echo "  side by side with the null in one host thread, Tamberlin / null: at a sound card's pace $(median beside Tamberlin "paced ratio "), back to back $(median beside Tamberlin "back-to-back ratio ")"

for measurement in instances empty; do
    [ "$measurement" = instances ] && echo "Memory of 16 instances each given a song, MB, without windows; with them:"
    [ "$measurement" = empty ] && echo "Memory of 16 instances without songs, MB, without windows; with them:"
    echo "  Tamberlin +$(median "$measurement" Tamberlin "rss +"); +$(median "$measurement" Tamberlin "without windows, +")"
    for anchor in BlankPlugin EmptyPlugin; do
        echo "  $anchor +$(median "$measurement" "$anchor" "rss +"); +$(median "$measurement" "$anchor" "without windows, +")" \
            "  Tamberlin / $anchor $(ratio "$measurement" Tamberlin "$anchor" "rss +"); $(ratio "$measurement" Tamberlin "$anchor" "without windows, +")"
    done
done
