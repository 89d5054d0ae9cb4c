#!/usr/bin/env bash
# Makes takes of a voice for the voice tests and the accuracy benchmark, from Debian's packages:
# espeak-ng speaks each line of the demo songs, and sox puts the lines one after another at known
# starts, with gaps of 0.3 s between some of them, and makes the variants a vocal microphone
# records: with a breath before some lines, with a backing bed under the voice, with reverb.
#
#   tools/make-takes.sh OUTPUT_FOLDER
#
# For each take NAME it writes NAME.raw (48 kHz, mono, 16-bit signed samples, little-endian) and
# NAME.txt, a line per sung line: the second it starts (where espeak-ng's sound begins, 50 dB below
# its peak), a tab, the words.
set -euo pipefail

out="$1"
export SOX_OPTS="-q"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

rate=48000
# The gaps between lines, in turn: short ones that a mid-line pause may be as long as.
gaps=(1.2 0.3 0.8 0.3 2.0 0.5 0.9 0.3)
pitches=(45 60 52 70 40 65)

# The lyric lines of the English demo songs.
mapfile -t lines < <(cat "$here/examples/lantern-road.lrc" "$here/examples/paper-boats.lrc" "$here/examples/clockwork-morning.lrc" \
    | sed -n 's/^\[[0-9][0-9]:[0-9][0-9]\.[0-9][0-9]\]\(.*[A-Za-z].*\)$/\1/p' | tr -d '\r')

silence () { sox -n -r $rate -c 1 -b 16 "$1" trim 0 "$2"; }

# Each line spoken, brought to the take's rate, its leading and trailing silence cut.
for i in "${!lines[@]}"; do
    espeak-ng -v en -s 165 -p "${pitches[$((i % ${#pitches[@]}))]}" -w "$work/spoken-$i.wav" "${lines[$i]}"
    sox "$work/spoken-$i.wav" -r $rate -c 1 -b 16 "$work/line-$i.wav" silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse
done

# A breath: pink noise through a band the breath's hiss is in, faded in and out.
sox -n -r $rate -c 1 -b 16 "$work/breath.wav" synth 0.3 pinknoise sinc 300-3000 fade q 0.1 0.3 0.12 gain -n -30

make_take () {
    local name="$1" breaths="$2"
    local parts=() start=0.5 truth="$out/$name.txt"
    : > "$truth"
    silence "$work/$name-lead.wav" 0.5
    parts+=("$work/$name-lead.wav")

    for i in "${!lines[@]}"; do
        local gap="${gaps[$((i % ${#gaps[@]}))]}"

        if [ "$i" -gt 0 ]; then
            if [ "$breaths" = yes ] && [ $((i % 3)) -eq 0 ] && awk "BEGIN { exit !($gap >= 0.8) }"; then
                # The breath ends a moment before the voice.
                silence "$work/$name-before-$i.wav" "$(awk "BEGIN { print $gap - 0.34 }")"
                silence "$work/$name-after-$i.wav" 0.04
                parts+=("$work/$name-before-$i.wav" "$work/breath.wav" "$work/$name-after-$i.wav")
            else
                silence "$work/$name-gap-$i.wav" "$gap"
                parts+=("$work/$name-gap-$i.wav")
            fi
            start="$(awk "BEGIN { printf \"%.6f\", $start + $gap }")"
        fi

        printf '%s\t%s\n' "$start" "${lines[$i]}" >> "$truth"
        parts+=("$work/line-$i.wav")
        start="$(awk "BEGIN { printf \"%.6f\", $start + $(soxi -D "$work/line-$i.wav") }")"
    done

    silence "$work/$name-tail.wav" 1.0
    parts+=("$work/$name-tail.wav")
    sox "${parts[@]}" "$work/$name-voice.wav" gain -n -3
}

make_take dry no
make_take breaths yes
takes="$work/takes"
mkdir -p "$takes"
cp "$work/dry-voice.wav" "$takes/dry.wav"
cp "$work/breaths-voice.wav" "$takes/breaths.wav"

# A backing bed: plucked chords, four to a bar, and a hi-hat of filtered noise on the beats,
# 20 dB below the voice's peak, as a microphone hears monitors in the room.
length="$(soxi -D "$takes/breaths.wav")"
chords=("C3 E3 G3" "A2 C3 E3" "F2 A2 C3" "G2 B2 D3")
bar=()
for chord in "${chords[@]}"; do
    read -r a b c <<< "$chord"
    sox -n -r $rate -c 3 -b 16 "$work/notes-${a}.wav" synth 0.5 pluck "$a" pluck "$b" pluck "$c"
    sox "$work/notes-${a}.wav" -c 1 "$work/chord-${a}.wav" remix -
    sox -n -r $rate -c 1 -b 16 "$work/hat-${a}.wav" synth 0.05 whitenoise gain -12 highpass 6000 fade 0 0.05 0.04 pad 0 0.45
    sox -m "$work/chord-${a}.wav" "$work/hat-${a}.wav" "$work/beat-${a}.wav"
    bar+=("$work/beat-${a}.wav")
done
sox "${bar[@]}" "$work/bar.wav"
bars="$(awk "BEGIN { print int($length / 2) + 1 }")"
sox "$work/bar.wav" "$work/bed.wav" repeat "$bars" trim 0 "$length" gain -n -23

sox -m -v 1 "$takes/breaths.wav" -v 1 "$work/bed.wav" "$takes/bed.wav"
cp "$out/breaths.txt" "$out/bed.txt"

# A room's reverb on the voice, and then the bed under it.
sox "$takes/breaths.wav" "$work/reverb.wav" reverb 50 50 70 gain -n -3
sox "$work/reverb.wav" "$takes/reverb.wav" trim 0 "$length"
cp "$out/breaths.txt" "$out/reverb.txt"
sox -m -v 1 "$takes/reverb.wav" -v 1 "$work/bed.wav" "$takes/reverb-bed.wav"
cp "$out/breaths.txt" "$out/reverb-bed.txt"

# The bed alone: no voice at all.
cp "$work/bed.wav" "$takes/bed-alone.wav"
: > "$out/bed-alone.txt"

for take in "$takes"/*.wav; do
    sox "$take" -t raw -e signed -b 16 -L "$out/$(basename "$take" .wav).raw"
done
