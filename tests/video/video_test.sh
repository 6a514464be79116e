#!/bin/bash
# Replays made into videos by the headless runner, checked from outside with FFmpeg's own
# tools: the frame count and rate each format should have, frames decoded back against the
# runner's own shot of the same tick scaled the same way (an exact match for a GIF, whose
# colours are the game's; above 35 dB PSNR for WebM and MP4, measured in the video's own
# colour format), the text screen included, and a cut that starts and ends on its ticks.
#   video_test.sh HOOFSTORM_HEADLESS IMAGES_DAT REPLAYS_FOLDER
set -u
HEADLESS=$(realpath "$1")
IMAGES=$(realpath "$2")
REPLAYS=$(realpath "$3")
for tool in ffmpeg ffprobe convert compare; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (make deps-test installs it)"; exit 1; }
done
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-video.XXXXXX") || exit 1
trap 'rm -rf "$SCRATCH"' EXIT
cp "$IMAGES" "$SCRATCH/images.dat"
cd "$SCRATCH" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }

# video REPLAY OUT [OPTIONS...]: the runner makes the video.
video() {
    local replay=$1 out=$2
    shift 2
    timeout 120 "$HEADLESS" --replay "$REPLAYS/$replay.hfr" --dir "$SCRATCH" --video "$out" "$@" \
        >/dev/null 2>"$out.err" || fail "$out: the runner failed: $(cat "$out.err")"
    [ ! -s "$out.err" ] || fail "$out: the runner said: $(cat "$out.err")"
}

# shots REPLAY TICK...: the runner's own shots of those ticks (in order), as shot-TICK.png.
shots() {
    local replay=$1 tick
    shift
    for tick in "$@"; do echo "at $tick shot shot-$tick.png"; done > shots.txt
    timeout 60 "$HEADLESS" --replay "$REPLAYS/$replay.hfr" --dir "$SCRATCH" --script shots.txt \
        >/dev/null 2>&1 || fail "the runner's shots of $replay failed"
}

# probe VIDEO: sets FRAMES (counted by decoding it), SIZE (WIDTH,HEIGHT) and RATE (as a
# fraction) of its picture, from one reading.
probe() {
    local key value
    FRAMES="" SIZE="" RATE=""
    local width="" height=""
    while IFS='=' read -r key value; do
        case $key in
            nb_read_frames) FRAMES=$value ;;
            width) width=$value ;;
            height) height=$value ;;
            r_frame_rate) RATE=$value ;;
        esac
    done < <(ffprobe -v error -count_frames -select_streams v:0 \
                 -show_entries stream=nb_read_frames,width,height,r_frame_rate -of default=nw=1 "$1")
    SIZE="$width,$height"
}

# frame VIDEO N PNG: the video's frame N (from 0) as a PNG.
frame() {
    ffmpeg -v error -y -i "$1" -vf "select=eq(n\,$2)" -frames:v 1 "$3" && [ -s "$3" ] ||
        fail "cannot decode frame $2 of $1"
}

# psnr VIDEO N TICK WxH: frame N against the shot of TICK stretched to WxH pixel by pixel,
# both in the video's colour format (4:2:0, BT.709), in dB.
psnr() {
    ffmpeg -v info -i "$1" -i "shot-$3.png" -lavfi \
        "[0]select=eq(n\,$2),format=yuv420p[a];[1]scale=${4/x/:}:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p[b];[a][b]psnr" \
        -f null - 2>&1 | sed -n 's/.*average:\([0-9.]*\).*/\1/p'
}
# psnrs VIDEO WxH N:TICK...: what psnr gives for each pair, one a line in their order, from one
# decoding of the video.
psnrs() {
    local video=$1 size=${2/x/:} graph inputs=() i pair
    shift 2
    graph="[0]split=$#"
    for i in $(seq 0 $(($# - 1))); do graph+="[v$i]"; done
    i=0
    for pair in "$@"; do
        inputs+=(-i "shot-${pair#*:}.png")
        graph+=";[v$i]select=eq(n\,${pair%:*}),format=yuv420p[a$i];[$((i + 1))]scale=$size:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p[b$i];[a$i][b$i]psnr"
        i=$((i + 1))
    done
    ffmpeg -v info -i "$video" "${inputs[@]}" -lavfi "$graph" -f null - 2>&1 |
        sed -n 's/^\[Parsed_psnr_\([0-9]*\) .*average:\([0-9.]*\).*/\1 \2/p' | sort -n | cut -d' ' -f2
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a + 0 > b + 0) }'; }

# worst VIDEO FIRST COUNT WxH: every frame of the video against the shot of its tick (FIRST,
# FIRST + 1, ...), as psnr does; the lowest PSNR of the COUNT frames, or nothing when not as
# many were compared.
worst() {
    ffmpeg -v error -i "$1" -framerate 1 -start_number "$2" -i "shot-%d.png" -lavfi \
        "[0]settb=1,setpts=N,format=yuv420p[a];[1]trim=end_frame=$3,settb=1,setpts=N,scale=${4/x/:}:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p[b];[a][b]psnr=stats_file=$1.psnr" \
        -fps_mode passthrough -f null - || return
    [ "$(wc -l <"$1.psnr")" = "$3" ] || return
    sed -n 's/.*psnr_avg:\([0-9.inf]*\).*/\1/p' "$1.psnr" | sort -n | head -n1
}

# mismatched VIDEO FIRST COUNT WxH: how many of the first COUNT frames of VIDEO are not exactly
# the shot of their tick (FIRST, FIRST + 1, ...) stretched to WxH pixel by pixel, compared in
# red, green and blue; nothing when not as many were compared.
mismatched() {
    ffmpeg -v error -i "$1" -framerate 1 -start_number "$2" -i "shot-%d.png" -lavfi \
        "[0]settb=1,setpts=N,format=rgb24[a];[1]trim=end_frame=$3,settb=1,setpts=N,scale=${4/x/:}:flags=neighbor,format=rgb24[b];[a][b]psnr=stats_file=$1.exact" \
        -fps_mode passthrough -f null - || return
    [ "$(wc -l <"$1.exact")" = "$3" ] || return
    grep -vc 'psnr_avg:inf' "$1.exact"
}

# ---- the window game, whole, as a GIF: a frame for every tick at speed 2 ----
video window-game whole.gif
shots window-game 5 700
probe whole.gif
[ "$FRAMES" = 1131 ] || fail "whole.gif has $FRAMES frames, not 1131 (ticks 0 to 1130)"
[ "$SIZE" = "640,480" ] || fail "whole.gif is $SIZE"
for tick in 5 700; do  # the text screen, and the menu
    frame whole.gif "$tick" "gif-$tick.png"
    convert "shot-$tick.png" -sample '640x480!' "want-$tick.png"
    differ=$(compare -metric AE "gif-$tick.png" "want-$tick.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "whole.gif frame $tick differs from the shot in $differ pixels"
done
echo "gif: 1131 frames for ticks 0 to 1130, the text screen and the menu exactly the runner's"

# ---- a cut of a speed-4 game, ticks 3000 to 3120 ----
shots bot-speed-4 5 $(seq 2999 3121)
for format in mp4 webm; do
    video bot-speed-4 cut.$format --from 3000 --to 3120
    probe cut.$format
    [ "$FRAMES" = 121 ] || fail "cut.$format has $FRAMES frames, not 121"
    [ "$SIZE" = "1280,960" ] || fail "cut.$format is not 1280x960"
    rate=$RATE
    # 1,193,182 / 9943 ticks a second; WebM keeps its times to the millisecond and names the
    # frame's length to the nanosecond.
    awk -v r="$rate" 'BEGIN { split(r, f, "/"); exit !(f[1] / f[2] > 120.000 && f[1] / f[2] < 120.006) }' ||
        fail "cut.$format runs at $rate frames a second, not 120.003"
    [ "$format" != mp4 ] || [ "$rate" = 1193182/9943 ] || fail "cut.mp4's rate is $rate"
    # The frames against their ticks and against the neighbours of the first and the last.
    pairs=(0:3000 60:3060 120:3120 0:2999 0:3001 120:3119 120:3121)
    mapfile -t measured < <(psnrs cut.$format 1280x960 "${pairs[@]}")
    declare -A db_of=()
    for i in "${!measured[@]}"; do db_of[${pairs[i]}]=${measured[i]}; done
    for pair in 0:3000 60:3060 120:3120; do
        db=${db_of[$pair]:-}
        above "$db" 35 || fail "cut.$format frame ${pair%:*}: PSNR $db dB"
    done
    # The first frame is tick 3000's, the last 3120's: their neighbours match less well.
    for edge in 0:2999:3000:3001 120:3119:3120:3121; do
        IFS=: read -r n before at after <<<"$edge"
        here=${db_of[$n:$at]:-}
        for other in $before $after; do
            there=${db_of[$n:$other]:-}
            above "$here" "$there" ||
                fail "cut.$format frame $n is as close to tick $other ($there dB) as to $at ($here dB)"
        done
    done
    unset db_of
    # Every frame, those of ticks that repeat the last picture too (a WebM shows its last
    # frame again for them, in a packet of one byte: the cut has some).
    db=$(worst cut.$format 3000 121 1280x960)
    above "$db" 35 || fail "cut.$format: a frame is $db dB from its tick's shot"
    if [ "$format" = webm ]; then
        repeats=$(ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 cut.webm |
            grep -c '^1$')
        above "$repeats" 0 || fail "cut.webm shows no frame again: every tick was coded"
    fi
    echo "$format: 121 frames at $rate a second, ticks 3000 to 3120, each 35 dB or more from its shot"
done

# The same cut as a GIF: a tick shorter than two hundredths after the last frame is left out,
# so at 120 ticks a second a frame stands for three.
video bot-speed-4 cut.gif --from 3000 --to 3120
probe cut.gif
[ "$FRAMES" = 41 ] || fail "cut.gif has $FRAMES frames, not 41"
for pair in 0:3000 40:3120; do
    frame cut.gif "${pair%:*}" "gif-cut.png"
    convert "shot-${pair#*:}.png" -sample '640x480!' want-cut.png
    [ "$(compare -metric AE gif-cut.png want-cut.png null: 2>&1)" = 0 ] ||
        fail "cut.gif frame ${pair%:*} is not tick ${pair#*:}"
done

# The picture changes on ticks that are left out (517 and 518, the end of a fade) and stands
# still at 519, the next one kept: that frame shows it, not the picture of 516.
shots bot-speed-4 519
video bot-speed-4 skipped.gif --from 510 --to 520
probe skipped.gif
[ "$FRAMES" = 4 ] || fail "skipped.gif has $FRAMES frames, not 4"
frame skipped.gif 3 gif-skipped.png
convert shot-519.png -sample '640x480!' want-skipped.png
[ "$(compare -metric AE gif-skipped.png want-skipped.png null: 2>&1)" = 0 ] ||
    fail "skipped.gif's last frame is not tick 519's picture"

# ---- a fade: every frame the picture of its own tick, as `at TICK shot` takes it ----
# In ticks 3000 to 3100 of the speed-2 game the screen fades (3019 to 3096): each frame of the
# GIF is exactly the runner's shot of its tick, those where a tick repeats the one before too.
shots bot-speed-2 $(seq 3000 3100)
video bot-speed-2 fade.gif --from 3000 --to 3100
count=$(mismatched fade.gif 3000 101 640x480)
[ "$count" = 0 ] || fail "fade.gif: ${count:-some} of its 101 frames are not the picture of their tick"
video bot-speed-2 fade.webm --from 3000 --to 3100
db=$(worst fade.webm 3000 101 1280x960)
above "$db" 35 || fail "fade.webm: a frame is $db dB from its tick's shot"
echo "fade: the GIF's 101 frames exactly their ticks' pictures, the WebM's each $db dB or more"

# ---- at 60 frames a second: ticks dropped evenly, a fade's last step and a hit kept ----
shots bot-speed-4 $(seq 510 530)
video bot-speed-4 half.mp4 --from 3000 --to 3120 --video-fps 60
probe half.mp4
[ "$FRAMES" = 61 ] || fail "half.mp4 has $FRAMES frames, not 61 (121 ticks, two a frame)"
# Each frame at the start of its two ticks, in the timer's clock, exactly.
times=$(ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 half.mp4 |
    sort -n | awk 'NR == 1 { first = $1 } { printf "%d ", $1 - first }')
want=$(awk 'BEGIN { for (i = 0; i < 61; ++i) printf "%d ", i * 19886 }')
[ "$times" = "$want" ] || fail "half.mp4's frame times: $times"
# Ticks 514 to 517 make one frame at 30 a second; the fade ends at 517 (its last change of
# colours, held after it): the frame shows 517, not 514.
video bot-speed-4 fade-end.gif --from 514 --to 521 --video-fps 30
probe fade-end.gif
[ "$FRAMES" = 2 ] || fail "fade-end.gif has $FRAMES frames, not 2"
frame fade-end.gif 0 gif-fade-end.png
convert shot-517.png -sample '640x480!' want-fade-end.png
[ "$(compare -metric AE gif-fade-end.png want-fade-end.png null: 2>&1)" = 0 ] ||
    fail "fade-end.gif's first frame is not tick 517's, the fade's last step"
# A deer brought down in the second tick of a frame: the frame shows the tick of the hit.
for tick in $(seq 3000 3400); do echo "at $tick state"; done > hits.txt
hit=$(timeout 60 "$HEADLESS" --replay "$REPLAYS/bot-speed-4.hfr" --dir "$SCRATCH" --script hits.txt |
    awk '/^state / { split($4, h, "="); split($NF, t, "="); if (seen && h[2] != last && t[2] % 4 == 1) { print t[2]; exit }
                     last = h[2]; seen = 1 }')
[ -n "$hit" ] || fail "no hit in ticks 3000 to 3400 of the speed-4 game"
shots bot-speed-4 $((hit - 1)) "$hit"
video bot-speed-4 hit.gif --from $((hit - 1)) --to $((hit + 6)) --video-fps 30
frame hit.gif 0 gif-hit.png
convert "shot-$hit.png" -sample '640x480!' want-hit.png
[ "$(compare -metric AE gif-hit.png want-hit.png null: 2>&1)" = 0 ] ||
    fail "hit.gif's first frame is not tick $hit's, where a deer is brought down"
echo "60 frames a second: 61 frames for 121 ticks at their ticks' times; a fade's end and a hit kept"

# ---- how far a video has come: a line on a terminal, nothing on a pipe ----
script -qefc "'$HEADLESS' --replay '$REPLAYS/bot-speed-4.hfr' --dir '$SCRATCH' --video progress.webm --from 3000 --to 3240" \
    /dev/null >terminal.txt 2>&1 || fail "the video on a terminal failed: $(tail -c 300 terminal.txt)"
lines=$(grep -o $'\rvideo: [0-9]* of 241 frames ([0-9]* %), [^\r]*' terminal.txt | wc -l)
[ "$lines" -ge 2 ] || fail "the progress line was drawn $lines times: $(tr '\r' '\n' <terminal.txt | tail -n 5)"
grep -q $'\rvideo: 241 of 241 frames (100 %), done in [0-9:]*\033\\[K\r\\?$' terminal.txt ||
    fail "no last progress line: $(tr '\r' '\n' <terminal.txt | tail -n 3)"
grep -q 'left' terminal.txt || fail "the progress line names no time left"
"$HEADLESS" --replay "$REPLAYS/bot-speed-4.hfr" --dir "$SCRATCH" --video piped.webm --from 3000 \
    --to 3240 2>piped.txt | cat >/dev/null || fail "the video into a pipe failed"
[ ! -s piped.txt ] || fail "with standard error not a terminal the runner said: $(cat piped.txt)"
echo "progress: redrawn in place on a terminal, nothing when standard error is a file"

# ---- the text screen, in a video of its own, and a size asked for ----
video bot-speed-4 text.webm --to 10 --video-size 800x600
probe text.webm
[ "$FRAMES" = 11 ] || fail "text.webm has $FRAMES frames"
[ "$SIZE" = "800,600" ] || fail "text.webm is $SIZE"
db=$(psnr text.webm 5 5 800x600)
above "$db" 35 || fail "text.webm frame 5: PSNR $db dB"

# ---- refusals ----
"$HEADLESS" --replay "$REPLAYS/window-game.hfr" --dir "$SCRATCH" --video "$SCRATCH/no/such/a.mp4" \
    >/dev/null 2>err.txt && fail "a video into a missing folder was not refused"
grep -q "cannot write" err.txt || fail "no word for a video that cannot be written: $(cat err.txt)"
echo "PASS: GIF, MP4 and WebM videos of replays: frame counts, rates, pictures, cuts, the text screen"
