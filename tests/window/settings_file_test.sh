#!/bin/bash
# What the settings file cannot do to the player, with a probe standing in for the game on a
# 1920 x 1080 screen: put the window where it cannot be reached (a remembered place with only
# a corner on the desktop opens centred), write to the terminal through the warnings (control
# characters come out escaped), flood standard error (a few bad lines named, the rest counted),
# hide a NUL byte (a bad line), or be far too large (refused in one line).
#   settings_file_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
start_display 1920x1080
SETTINGS="$SCRATCH/config/hoofstorm/hoofstorm.ini"
mkdir -p "$(dirname "$SETTINGS")"

# with_settings: starts the probe on the settings file as it stands, and finds its window.
with_settings() {
    rm -f "$SCRATCH/stdout.txt" "$SCRATCH/stderr.txt"
    start_game "$PROBE" "$IMAGES"
    wait_for_output "ready" 20
    find_window
}

warnings() { wc -l < "$SCRATCH/stderr.txt"; }

# ---- a place of which only a corner shows: the window opens centred ----
printf '[window]\nsize = 1280x960\nposition = 1900,1060\n' > "$SETTINGS"
with_settings
wait_for_geometry "1280x960+320+60" 5
close_probe
printf '[window]\nsize = 960x720\nposition = 900,300\n' > "$SETTINGS"  # half of it shows: kept
with_settings
wait_for_geometry "960x720+900+300" 5
close_probe
echo "a place off the desktop opens centred; one half on it is kept"

# ---- control characters and a NUL byte ----
printf '[window]\naspect = \033]0;pwned\a\033[2J\nfullscreen = yes\000no\n' > "$SETTINGS"
with_settings
close_probe
grep -qF "aspect is 4:3 or square, not '\\x1b]0;pwned\\x07\\x1b[2J'" "$SCRATCH/stderr.txt" ||
    fail "the aspect line is not shown escaped: $(cat -v "$SCRATCH/stderr.txt")"
grep -qF "hoofstorm.ini:3: a NUL byte inside the line; line skipped" "$SCRATCH/stderr.txt" ||
    fail "the NUL byte is not named: $(cat -v "$SCRATCH/stderr.txt")"
LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$SCRATCH/stderr.txt" &&
    fail "a control character reached standard error: $(cat -v "$SCRATCH/stderr.txt")"
[ "$(warnings)" = 2 ] || fail "not two warnings: $(cat -v "$SCRATCH/stderr.txt")"
echo "control characters escaped, the NUL line named"

# ---- 64 KB of bad lines: five named, the rest counted ----
{ echo "[window]"; for i in $(seq 32000); do echo "x"; done; } > "$SETTINGS"
[ "$(stat -c %s "$SETTINGS")" -le 65536 ] || fail "the bad lines make more than 64 KB"
with_settings
close_probe
[ "$(warnings)" = 6 ] || fail "$(warnings) warnings for 32,000 bad lines, not 6"
grep -qF "hoofstorm.ini: 31995 more bad lines skipped" "$SCRATCH/stderr.txt" ||
    fail "the rest are not counted: $(tail -n 2 "$SCRATCH/stderr.txt")"
echo "32,000 bad lines: five named, the rest counted"

# ---- a file over 64 KB: one line, and the window as on a first start ----
{ echo "[window]"; echo "position = 100,50"; head -c 70000 /dev/zero | tr '\0' '#'; echo; } > "$SETTINGS"
with_settings
wait_for_geometry "1280x960+320+60" 5
close_probe
[ "$(warnings)" = 1 ] || fail "$(warnings) warnings for a file over 64 KB, not 1: $(head -c 300 "$SCRATCH/stderr.txt")"
grep -qF "hoofstorm.ini is larger than 64 KB" "$SCRATCH/stderr.txt" ||
    fail "the large file is not named: $(cat "$SCRATCH/stderr.txt")"
echo "PASS: the settings file cannot hide the window, write controls, flood the terminal or be huge"
