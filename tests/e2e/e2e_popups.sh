#!/usr/bin/env bash
# A person's way through the circles: hover opens a popup, moving into it pins it, leaving
# it closes it, a click keeps it until Done; typing an address sets the drawn jumpers and
# a click on one rewrites the address; both IRQ circles light together.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

main=$(e2e_wait_window "Setup") || e2e_fail "no window titled Setup"
e2e_close_help

e2e_move 20 900
e2e_geometry "$main"
e2e_shot "board"
e2e_find_board "board" $((WX + WW / 2)) $((WY + WH / 2)) || e2e_fail "photograph not found"
echo "photograph at $BX,$BY"

# Hover the base address circle: its popup opens.
e2e_move $((BX + 134)) $((BY + 278))
popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "hovering the circle opened no popup"
e2e_geometry "$popup"
PX=$WX PY=$WY PW=$WW PH=$WH
echo "popup at $PX,$PY ${PW}x$PH"

# Into the popup: it stays (pinned).
e2e_move $((PX + 100)) $((PY + 20))
sleep 0.5
e2e_wait_window "Base Address" 1 >/dev/null || e2e_fail "moving into the popup closed it"

# Type 3F8: every address jumper opens; the feedback shows 3E0.
xdotool mousemove $((PX + 124)) $((PY + 62)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 50 "3F8"
sleep 0.5
e2e_shot "typed-3F8"
for n in 5 6 7 8 9; do
    p=$(e2e_pixel "typed-3F8" $((PX + 33)) $((PY + 17 * (n - 4) + 3)))
    e2e_is_open_jumper "$p" || e2e_fail "A $n is closed after typing 3F8"
done

# A click on A 5 closes it (the address becomes 3C0).
xdotool mousemove $((PX + 33)) $((PY + 17 + 3)) click 1
sleep 0.5
e2e_shot "clicked-A5"
p=$(e2e_pixel "clicked-A5" $((PX + 33)) $((PY + 17 + 3)))
e2e_is_open_jumper "$p" && e2e_fail "A 5 did not close on a click"

# Leaving the pinned popup closes it.
e2e_move 20 900
e2e_window_gone "Base Address" || e2e_fail "leaving the popup did not close it"

# Clicking the circle keeps the popup open after the pointer goes elsewhere, until Done.
e2e_move $((BX + 134)) $((BY + 278))
popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "the popup did not open again"
e2e_click
e2e_move 20 900
sleep 0.5
e2e_wait_window "Base Address" 1 >/dev/null || e2e_fail "a clicked circle's popup closed"
e2e_geometry "$popup"
e2e_shot "pinned"
xdotool mousemove $((WX + WW - 64 + 29)) $((WY + WH - 44 + 12)) click 1
e2e_window_gone "Base Address" || e2e_fail "Done did not close the popup"

# Either IRQ circle lights both and opens the IRQ popup.
e2e_move 20 900
e2e_shot "irq-before"
e2e_move $((BX + 70)) $((BY + 232))
irq=$(e2e_wait_window "IRQ Level" 5) || e2e_fail "hovering the IRQ circle opened no popup"
e2e_shot "irq-hover"
crop() { convert "$E2E_SHOTS/${E2E_NAME}-$1.png" -crop "27x63+$((BX + 58))+$((BY + 130))" +repage "$E2E_SHOTS/$1-upper.png"; }
crop irq-before
crop irq-hover
diff=$(compare -metric AE "$E2E_SHOTS/irq-before-upper.png" "$E2E_SHOTS/irq-hover-upper.png" null: 2>&1)
[ "${diff%% *}" -gt 20 ] || e2e_fail "the upper IRQ circle did not light with the lower one ($diff)"

# Choose IRQ5 by typing into the list: the jumper beside "5" (IRQ2) closes.
e2e_geometry "$irq"
e2e_move $((WX + 60)) $((WY + 20))
xdotool mousemove $((WX + 130)) $((WY + 87)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 50 "IRQ5"
sleep 0.5
e2e_shot "irq5"
p=$(e2e_pixel "irq5" $((WX + 49)) $((WY + 152 + 3)))
e2e_is_open_jumper "$p" && e2e_fail "the jumper beside 5 is not closed after IRQ5"
for top in 8 26 44 62 80 98 116 134 170 188; do
    p=$(e2e_pixel "irq5" $((WX + 49)) $((WY + top + 3)))
    e2e_is_open_jumper "$p" || e2e_fail "IRQ jumper at top $top is closed"
done
e2e_finish
