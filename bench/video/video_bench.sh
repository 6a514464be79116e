#!/bin/bash
# How fast the headless runner makes videos: whole 20-level games of the replay suite (the bot
# at speed 2 and speed 4), each played back once without a video and once into each format at
# its default size, every run pinned to one core, one after the other in one run. Prints the
# ticks (= frames), the seconds of game they stand for, the processor and wall time, frames a
# second, the multiple of real time, the file's size, and for WebM how many of its frames are
# ticks that repeat the last picture (shown again, not coded).
#
# Then, side by side on the same frames: the runner's WebM against the ffmpeg program's own
# libvpx-vp9 at the runner's settings, fed the very frames the runner's encoder is given (the
# runner's raw .y4m frames, through a pipe, made on another core). Both from tick 100 on, where
# the game runs at its own rate, which the raw frames' one rate then names. Prints each one's
# processor time on its core and the ratio, ours over the library's own front end.
#   video_bench.sh HOOFSTORM_HEADLESS IMAGES_DAT REPLAYS_FOLDER [CORES] [FEEDER_CORE]
# CORES: what taskset is given (default 0: one core); "0-3" lets the encoders' threads use four.
# FEEDER_CORE: where the raw frames for ffmpeg are made (default 1).
set -u
HEADLESS=$(realpath "$1")
IMAGES=$(realpath "$2")
REPLAYS=$(realpath "$3")
CORES=${4:-0}
FEEDER=${5:-1}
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

# ---- ours against the ffmpeg program's libvpx-vp9, on the same frames ----
command -v ffmpeg >/dev/null || { echo "no ffmpeg program: the side-by-side run is left out"; exit 0; }
FROM=100
echo
printf '%-11s %7s %8s %-26s %9s %9s %8s %10s\n' replay frames "game s" encoder "cpu s" "wall s" \
    "× cpu" size
for replay in bot-speed-2 bot-speed-4; do
    # Ours, as above, from tick 100.
    start=$(date +%s.%N)
    /usr/bin/time -f '%U %S' -o "$SCRATCH/ours.time" taskset -c "$CORES" "$HEADLESS" \
        --replay "$REPLAYS/$replay.hfr" --dir "$SCRATCH" --video "$SCRATCH/ours.webm" --from "$FROM" \
        >"$SCRATCH/out.txt" 2>&1 || { echo "$replay: ours failed: $(tail -n 3 "$SCRATCH/out.txt")"; continue; }
    end=$(date +%s.%N)
    ours_wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    ticks=$(sed -n 's/.* tick=\([0-9]*\).*/\1/p' "$SCRATCH/out.txt" | tail -n1)
    speed=$(sed -n 's/.* speed=\([0-9]\).*/\1/p' "$SCRATCH/out.txt" | tail -n1)
    # The library's own front end, on the same core, fed the same frames raw from another core;
    # its settings are the runner's (tools/video/video_file.cpp).
    rm -f "$SCRATCH/frames.y4m"
    mkfifo "$SCRATCH/frames.y4m"
    taskset -c "$FEEDER" "$HEADLESS" --replay "$REPLAYS/$replay.hfr" --dir "$SCRATCH" \
        --video "$SCRATCH/frames.y4m" --from "$FROM" >/dev/null 2>"$SCRATCH/feeder.txt" &
    feeder=$!
    start=$(date +%s.%N)
    /usr/bin/time -f '%U %S' -o "$SCRATCH/theirs.time" taskset -c "$CORES" ffmpeg -v error -y \
        -f yuv4mpegpipe -i "$SCRATCH/frames.y4m" -c:v libvpx-vp9 -threads 1 -deadline realtime \
        -speed 9 -static-thresh 1 -crf 24 -b:v 0 -lag-in-frames 0 -row-mt 0 \
        -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
        "$SCRATCH/theirs.webm" 2>"$SCRATCH/ffmpeg.txt" ||
        { echo "$replay: ffmpeg failed: $(tail -n 3 "$SCRATCH/ffmpeg.txt")"; wait "$feeder"; continue; }
    end=$(date +%s.%N)
    wait "$feeder" || { echo "$replay: the raw frames failed: $(cat "$SCRATCH/feeder.txt")"; continue; }
    theirs_wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    theirs_frames=$(ffprobe -v error -count_packets -select_streams v:0 \
        -show_entries stream=nb_read_packets -of csv=p=0 "$SCRATCH/theirs.webm")
    awk -v t="$ticks" -v from="$FROM" -v s="$speed" -v r="$replay" \
        -v oc="$(cat "$SCRATCH/ours.time")" -v ow="$ours_wall" -v os="$(stat -c %s "$SCRATCH/ours.webm")" \
        -v tc="$(cat "$SCRATCH/theirs.time")" -v tw="$theirs_wall" -v ts="$(stat -c %s "$SCRATCH/theirs.webm")" \
        -v tf="$theirs_frames" 'BEGIN {
        split("65536 38492 19886 9943", d, " "); rate = 1193182 / d[s]
        frames = t - from + 1; game = frames / rate
        split(oc, a, " "); ours = a[1] + a[2]; split(tc, b, " "); theirs = b[1] + b[2]
        printf "%-11s %7d %8.1f %-26s %9.2f %9.2f %8.2f %7d MiB\n", r, frames, game,
               "hoofstorm-headless", ours, ow, game / ours, os / 1048576
        printf "%-11s %7d %8.1f %-26s %9.2f %9.2f %8.2f %7d MiB\n", r, tf, game,
               "ffmpeg -c:v libvpx-vp9", theirs, tw, game / theirs, ts / 1048576
        printf "%-11s ours over the library'"'"'s own front end, on processor time: %.2f\n", r,
               theirs / ours }'
    rm -f "$SCRATCH/ours.webm" "$SCRATCH/theirs.webm" "$SCRATCH/frames.y4m"
done
