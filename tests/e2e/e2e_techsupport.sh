#!/usr/bin/env bash
# "Help" > "Technical Support" shows the support window; its Close button hides it and
# the menu shows it again.
source "$(dirname "$0")/lib.sh"

e2e_start "$1"
main=$(e2e_wait_window "Setup") || e2e_fail "the main window did not appear"
help=$(e2e_wait_window "Help") || e2e_fail "the Help window did not open by itself"
sleep 0.3
e2e_escape_help "$help"
e2e_window_gone "Technical Support" || e2e_fail "Technical Support should start hidden"

# Keyboard: Alt+H, then T.
e2e_menu_command "$main" h t
tech=$(e2e_wait_window "Technical Support" 5) || e2e_fail "the menu did not show Technical Support"
sleep 0.3
e2e_shot "shown"
e2e_geometry "$tech"
[ "$WW" -eq 305 ] && [ "$WH" -eq 122 ] || e2e_fail "Technical Support is ${WW}x${WH}, not 305x122"

# Close: centred at the bottom edge.
e2e_move $((WX + WW / 2)) $((WY + WH - 12))
e2e_click
e2e_window_gone "Technical Support" || e2e_fail "Close did not hide Technical Support"

# Pointer: the "Help" menu title, then its second entry.
e2e_geometry "$main"
e2e_move $((WX + 114)) $((WY + 8))
e2e_click
sleep 0.3
e2e_shot "help-menu"
e2e_move $((WX + 150)) $((WY + 55))
e2e_click
tech=$(e2e_wait_window "Technical Support" 5) || e2e_fail "the pointer did not reach Technical Support"
sleep 0.3
e2e_shot "shown-again"
e2e_finish
