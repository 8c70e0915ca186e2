#!/usr/bin/env bash
# A hand's way to the popups, with the real pointer gliding as a hand does: from a circle
# straight to its popup pins it on arrival at every speed; going away, sideways, stopping
# on the way or going to another circle closes it. A popup pinned by the pointer takes
# typing at once, and a choice survives going round the popup with Tab.
# E2E_REACH_ALL=1 glides from every circle at every speed; otherwise each circle at one
# speed, a different one on each screen size.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

main=$(e2e_wait_window "Setup") || e2e_fail "no window titled Setup"
e2e_close_help
PARK_X=5 PARK_Y=$((${E2E_SCREEN#*x} - 5))
xdotool mousemove "$PARK_X" "$PARK_Y"
sleep 0.3
e2e_geometry "$main"
e2e_shot "board"
e2e_find_board "board" $((WX + WW / 2)) $((WY + WH / 2)) || e2e_fail "photograph not found"
echo "photograph at $BX,$BY"

glide() { e2e_glide "$@"; }

# Quick checks of a window by title.
shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
gone_within() {
    local i
    for i in $(seq 1 $((${2:-12}))); do
        shown "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Hovers a circle (board coordinates of its centre) and waits for its popup: sets CX CY
# and the popup's frame centre TX TY.
open_by_hover() {
    local title=$1 id
    CX=$((BX + $2)) CY=$((BY + $3))
    xdotool mousemove "$PARK_X" "$PARK_Y"
    gone_within "$title" || e2e_fail "$title: the popup stayed open before the test"
    xdotool mousemove "$CX" "$CY"
    id=$(e2e_wait_window "$title" 5) || e2e_fail "$title: hovering the circle opened no popup"
    e2e_geometry "$id"
    e2e_frame "$id"
    TX=$((WX - FL + (FL + WW + FR) / 2)) TY=$((WY - FT + (FT + WH + FB) / 2))
    POPUP=$id
}

# Waits until the keyboard is in the window, as far as the X server tells (a slow build
# takes a moment to get there). Without a window manager the server may name another
# window of the program, so after a while the typing itself has to show it.
wait_keyboard() {
    local i
    for i in $(seq 1 20); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    [ -z "$E2E_WM" ]
}

# Circles: title, centre on the 400 x 400 board.
circles=(
    "Base Address:134:278" "IRQ Level:70:232" "Com A 485:106:137" "Com A 422:255:96"
    "Com A / Term I:300:117" "Com A / Term O:374:136" "Com B / Term I:292:291"
    "Com B / Term O:240:286" "Com B 422:367:298" "Com B 485:122:137" "IRQ Level:71:161"
)
speeds=(400 800 1600)
glides=0 late=0 redone=0
offset=$(( ${E2E_SCREEN%x*} % 3 + ${#E2E_WM} % 2 ))
i=0
for c in "${circles[@]}"; do
    IFS=: read -r title x y <<<"$c"
    for s in 0 1 2; do
        if [ -z "${E2E_REACH_ALL:-}" ] && [ $(((i + offset) % 3)) -ne "$s" ]; then continue; fi
        speed=${speeds[$s]}
        # A glide whose moves came late is glided again when it missed, a few times at
        # most; how often is reported at the end.
        for attempt in 1 2 3; do
            open_by_hover "$title" "$x" "$y"
            glide "$CX" "$CY" "$TX" "$TY" "$speed"
            glides=$((glides + 1)) late=$((late + E2E_GLIDE_LATE))
            # Stopped inside: a popup still waiting for the pointer would close now.
            sleep 0.4
            if shown "$title" || [ "$E2E_GLIDE_LATE" -eq 0 ] || [ "$attempt" -eq 3 ]; then
                break
            fi
            redone=$((redone + 1))
        done
        shown "$title" || e2e_fail "$title: gliding to the popup at $speed px/s closed it"
        # Pinned by moving in: leaving it closes it once the pointer stayed away a second.
        xdotool mousemove "$PARK_X" "$PARK_Y"
        gone_within "$title" 25 || e2e_fail "$title: the popup reached at $speed px/s was not pinned as moving in pins it"
        echo "$title: reached at $speed px/s"
    done
    i=$((i + 1))
done

# Ways that give the popup up: it closes within the time a hand's way is given.
open_by_hover "Base Address" 134 278
glide "$CX" "$CY" $((2 * CX - TX)) $((2 * CY - TY)) 800 0.5
gone_within "Base Address" || e2e_fail "going away from the popup kept it"

open_by_hover "IRQ Level" 70 232
glide "$CX" "$CY" "$TX" "$TY" 800 0.25
gone_within "IRQ Level" || e2e_fail "stopping on the way kept the popup"

open_by_hover "Com B 485" 122 137
glide "$CX" "$CY" $((CX + (TX - CX) / 8)) $((CY + (TY - CY) / 8)) 800
glide $((CX + (TX - CX) / 8)) $((CY + (TY - CY) / 8)) $((CX + (TX - CX) / 8 + (CY - TY))) $((CY + (TY - CY) / 8 + (TX - CX))) 800 0.5
gone_within "Com B 485" || e2e_fail "turning sideways kept the popup"

open_by_hover "Base Address" 134 278
glide "$CX" "$CY" $((BX + 367)) $((BY + 298)) 800
gone_within "Base Address" || e2e_fail "going to another circle kept the popup"
e2e_wait_window "Com B 422" 2 >/dev/null || e2e_fail "the other circle's popup did not open"

# Pinned by the pointer after an earlier opening closed with Done: typing goes to the edit.
open_by_hover "Base Address" 134 278
xdotool mousemove $((WX + WW - 64 + 29)) $((WY + WH - 44 + 12)) click 1
gone_within "Base Address" || e2e_fail "Done did not close the popup"
open_by_hover "Base Address" 134 278
glide "$CX" "$CY" "$TX" "$TY" 800
wait_keyboard "$POPUP" || e2e_fail "the popup pinned by the pointer did not take the keyboard"
xdotool type --delay 40 "2E8"
sleep 0.4
e2e_shot "typed-2E8"
for n in 5 6 7 9; do
    p=$(e2e_pixel "typed-2E8" $((WX + 33)) $((WY + 17 * (n - 4) + 3)))
    e2e_is_open_jumper "$p" || e2e_fail "A $n is closed after typing 2E8 into a popup pinned by the pointer"
done
p=$(e2e_pixel "typed-2E8" $((WX + 33)) $((WY + 17 * 4 + 3)))
e2e_is_open_jumper "$p" && e2e_fail "A 8 is open after typing 2E8 into a popup pinned by the pointer"
xdotool mousemove "$PARK_X" "$PARK_Y"
gone_within "Base Address" 25 || e2e_fail "the Base Address popup stayed"

# IRQ5, then once round the popup with Tab: the choice and its jumper stay.
open_by_hover "IRQ Level" 70 232
xdotool click 1
wait_keyboard "$POPUP" || e2e_fail "the IRQ popup pinned by a click did not take the keyboard"
xdotool type --delay 40 "IRQ5"
sleep 0.3
xdotool key --delay 40 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
sleep 0.4
e2e_shot "irq5-tabbed"
p=$(e2e_pixel "irq5-tabbed" $((WX + 49)) $((WY + 152 + 3)))
e2e_is_open_jumper "$p" && e2e_fail "going round the IRQ popup with Tab opened the jumper beside 5"
echo "$late of $glides glides to a popup came late; $redone of those missed and were glided again"
e2e_finish
