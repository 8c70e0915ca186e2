#!/usr/bin/env bash
# The Help window opens by itself shortly after start, under the header line; Close
# hides it and "Help" > "How to use this program" brings the same window back.
source "$(dirname "$0")/lib.sh"

e2e_start "$1"
main=$(e2e_wait_window "Setup") || e2e_fail "the main window did not appear"
help=$(e2e_wait_window "Help") || e2e_fail "the Help window did not open by itself"
sleep 0.5
e2e_shot "started"

# The header line: dark text on the white window, centred across the top under the
# menu bar (the screenshot shows what it says).
convert "$E2E_SHOTS/$E2E_NAME-started.png" -crop 600x40+340+22 +repage \
    -threshold 50% -negate -format '%[fx:mean*w*h]' info: >"$E2E_SHOTS/$E2E_NAME.ink" ||
    e2e_fail "could not read the screenshot"
ink=$(cut -d. -f1 <"$E2E_SHOTS/$E2E_NAME.ink")
[ "${ink:-0}" -gt 200 ] || e2e_fail "no header text at the top of the main window ($ink)"

# The Help window: 305 x 138 scaled by the screen height / 300 (1024 / 300).
e2e_geometry "$help"
[ "$WW" -eq 1041 ] && [ "$WH" -eq 471 ] || e2e_fail "Help window is ${WW}x${WH}, not 1041x471"
first_w=$WW first_h=$WH

# Close sits 8 pixels above the bottom, centred at a third of the width.
e2e_move $((WX + WW * 101 / 305)) $((WY + WH - 8 - 12))
e2e_click
e2e_window_gone "Help" || e2e_fail "Close did not hide the Help window"
e2e_shot "closed"

# Back through the menu, with the keyboard as a person would.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+h
sleep 0.5
e2e_shot "help-menu"
xdotool key o
help=$(e2e_wait_window "Help" 5) || e2e_fail "the menu command did not show the Help window"
sleep 0.3
e2e_geometry "$help"
[ "$WW" -eq "$first_w" ] && [ "$WH" -eq "$first_h" ] ||
    e2e_fail "the Help window came back as ${WW}x${WH}, not ${first_w}x${first_h}"
e2e_shot "shown-again"

# Escape closes it as well.
e2e_escape_help "$help"

# File > Exit ends the program.
e2e_menu_command "$main" f e
e2e_expect_exit0
e2e_finish
