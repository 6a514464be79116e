#!/bin/bash
# How fast the headless runner makes videos: whole 20-level games of the replay suite (the bot
# at speed 2 and speed 4), each played back once without a video and once into each format at
# its default size, every run pinned to one core, one after the other in one run. Prints the
# ticks (= frames), the seconds of game they stand for, the processor and wall time, frames a
# second, the multiple of real time, the file's size, and for WebM how many of its frames are
# ticks that repeat the last picture (shown again, not coded).
#   video_bench.sh HOOFSTORM_HEADLESS IMAGES_DAT REPLAYS_FOLDER [CORES]
# CORES: what taskset is given (default 0: one core); "0-3" lets the encoders' threads use four.
set -u
HEADLESS=$(realpath "$1")
IMAGES=$(realpath "$2")
REPLAYS=$(realpath "$3")
CORES=${4:-0}
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-video-bench.XXXXXX") || exit 1
trap 'rm -rf "$SCRATCH"' EXIT
cp "$IMAGES" "$SCRATCH/images.dat"

printf '%-11s %-6s %7s %8s %9s %9s %9s %8s %10s %8s\n' replay video ticks "game s" "cpu s" \
    "wall s" frames/s "× real" size repeats
for replay in bot-speed-2 bot-speed-4; do
    for format in none webm mp4 gif; do
        out=()
        [ "$format" = none ] || out=(--video "$SCRATCH/out.$format")
        start=$(date +%s.%N)
        /usr/bin/time -f '%U %S' -o "$SCRATCH/time" taskset -c "$CORES" "$HEADLESS" \
            --replay "$REPLAYS/$replay.hfr" --dir "$SCRATCH" "${out[@]}" >"$SCRATCH/out.txt" 2>&1 ||
            { echo "$replay $format failed: $(tail -n 3 "$SCRATCH/out.txt")"; continue; }
        end=$(date +%s.%N)
        ticks=$(sed -n 's/.* tick=\([0-9]*\).*/\1/p' "$SCRATCH/out.txt" | tail -n1)
        speed=$(sed -n 's/.* speed=\([0-9]\).*/\1/p' "$SCRATCH/out.txt" | tail -n1)
        size=- repeats=-
        [ "$format" = none ] || size="$(($(stat -c %s "$SCRATCH/out.$format") / 1048576)) MiB"
        # A repeated tick is VP9's one-byte "show that frame again".
        [ "$format" != webm ] || repeats=$(ffprobe -v error -select_streams v:0 \
            -show_entries packet=size -of csv=p=0 "$SCRATCH/out.webm" | grep -c '^1$')
        awk -v t="$ticks" -v s="$speed" -v w0="$start" -v w1="$end" -v c="$(cat "$SCRATCH/time")" \
            -v r="$replay" -v f="$format" -v z="$size" -v p="$repeats" 'BEGIN {
            split("65536 38492 19886 9943", d, " "); rate = 1193182 / d[s]
            game = t / rate; wall = w1 - w0; split(c, cpu, " "); cs = cpu[1] + cpu[2]
            printf "%-11s %-6s %7d %8.1f %9.2f %9.2f %9.0f %8.1f %10s %8s\n", r, f, t + 1, game, cs,
                   wall, (t + 1) / wall, game / wall, z, p }'
        rm -f "$SCRATCH/out.$format"
    done
done
