#!/usr/bin/env bash
# The program starts with its "Setup" window, shows the photograph centred, and ends
# through File > Exit with status 0.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

win=$(e2e_wait_window "Setup") || e2e_fail "no window titled Setup"
e2e_close_help
e2e_move 5 1000
sleep 0.5
e2e_geometry "$win"
e2e_shot "main"

pixel() {
    convert "$E2E_SHOTS/${E2E_NAME}-main.png" -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" \
        -crop "1x1+$1+$2" info:- 2>/dev/null
}
is_white() { [ "$1" = "255 255 255" ]; }

# The photograph is 400 x 400 and centred on the window: its middle and points 150
# pixels around it show the card, while the window's white lies 250 pixels out.
cx=$((WX + WW / 2))
cy=$((WY + WH / 2))
for dx in -150 0 150; do
    for dy in -150 0 150; do
        p=$(pixel $((cx + dx)) $((cy + dy)))
        is_white "$p" && e2e_fail "no photograph at offset $dx,$dy (pixel $p)"
    done
done
p=$(pixel $((cx - 250)) "$cy")
is_white "$p" || e2e_fail "photograph not centred: left of it is $p, not the window's white"
p=$(pixel $((cx + 250)) "$cy")
is_white "$p" || e2e_fail "photograph not centred: right of it is $p, not the window's white"

# File > Exit with the keyboard, as a person would.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" alt+f
sleep 0.5
e2e_shot "file-menu"
xdotool key e
e2e_expect_exit0
e2e_finish
