#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 60), starting from the corpus in tests/fuzz/corpus. New inputs go to
# build-fuzz/corpus. With --keep, the new inputs that reach code the repository's corpus does
# not are then merged into it (libFuzzer's merge keeps the smallest input for each feature), to
# be committed, so that every later run, CI's short ones included, starts from them.
# Exits non-zero when a target finds a fault. With --build-only, builds the targets and stops.
#   bash tools/fuzz.sh [--build-only | --keep] [SECONDS] [TARGET...]
source "$(dirname "$0")/preamble.sh"

keep=0
build_only=0
if [ "${1:-}" = --keep ]; then
    keep=1
    shift
elif [ "${1:-}" = --build-only ]; then
    build_only=1
    shift
fi
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz-state fuzz-window fuzz-parser fuzz-tags fuzz-lrc-read fuzz-lrc-load fuzz-lrc-write fuzz-shaped-text)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBERLIN_FUZZ=ON
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"
if [ "$build_only" -eq 1 ]; then
    exit 0
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The corpus a target's new inputs merge into, and the others it also starts from: the window
# reads states, the load path the files the reading target has, saving the texts the parser has.
seeds_of() {
    case "$1" in
        fuzz-window) echo tests/fuzz/corpus/state ;;
        fuzz-lrc-write) echo tests/fuzz/corpus/parser ;;
        *) echo "tests/fuzz/corpus/${1#fuzz-}" ;;
    esac
}

more_seeds_of() {
    if [ "$1" = fuzz-lrc-load ]; then
        echo tests/fuzz/corpus/lrc-read
    fi
}

# Where a target's own runs keep the inputs they find.
corpus_of() {
    echo "build-fuzz/corpus/${1#fuzz-}"
}

# A line of lyrics is short; long inputs only slow the layout down. Files reach a little past
# the largest that loads (256 KiB), so that its refusal is met.
length_of() {
    case "$1" in
        fuzz-shaped-text) echo 4096 ;;
        fuzz-lrc-read | fuzz-lrc-load) echo 270000 ;;
        *) echo 65536 ;;
    esac
}

# Runs one target for its time; its output goes to build-fuzz/TARGET.log, its exit status to
# build-fuzz/TARGET.status.
fuzz_one() {
    local target="$1"
    # Targets that draw text load fontconfig, which stores some of its pointers encoded as
    # offsets: a leak check made while its configuration is alive takes what they point at for
    # lost. Those targets are checked for leaks once, at exit, when the configuration is gone.
    local leaks=1
    if [ "$target" = fuzz-shaped-text ] || [ "$target" = fuzz-window ]; then
        leaks=0
    fi
    local corpus
    corpus="$(corpus_of "$target")"
    mkdir -p "$corpus" "build-fuzz/findings"
    local status=0
    # shellcheck disable=SC2046
    "build-fuzz/tests/fuzz/$target" "$corpus" "$(seeds_of "$target")" $(more_seeds_of "$target") -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len="$(length_of "$target")" -detect_leaks="$leaks" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target-" > "build-fuzz/$target.log" 2>&1 || status=$?
    echo "$status" > "build-fuzz/$target.status"
}

# libFuzzer uses one core, so the targets run side by side, one per core, each for its full time.
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n
        running=$((running - 1))
    fi
    echo "== $target for $seconds s"
    fuzz_one "$target" &
    running=$((running + 1))
done
wait

for target in "${targets[@]}"; do
    log="build-fuzz/$target.log"
    echo "== $target"
    if [ "$(cat "build-fuzz/$target.status")" != 0 ]; then
        tail -n 60 "$log"
        echo "$target found a fault; the input is in build-fuzz/findings"
        exit 1
    fi
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|^Done" "$log"
    grep -E "^#[0-9]+[[:space:]]+DONE" "$log" || true
    if [ "$keep" -eq 1 ]; then
        seeds="$(seeds_of "$target")"
        before=$(ls "$seeds" | wc -l)
        "build-fuzz/tests/fuzz/$target" -merge=1 -max_len="$(length_of "$target")" -detect_leaks=0 "$seeds" \
            "$(corpus_of "$target")" > "$log.merge" 2>&1 || { tail -n 20 "$log.merge"; exit 1; }
        echo "$seeds: $before inputs, now $(ls "$seeds" | wc -l)"
    fi
done
