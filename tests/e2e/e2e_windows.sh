#!/usr/bin/env bash
# The main window and the windows it owns under a window manager: restored from
# maximized, its whole frame lies in the work area; Help and Technical Support are
# transient for it, not above every program, and are minimised and restored with it.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
SW=${E2E_SCREEN%x*}
SH=${E2E_SCREEN#*x}

main=$(e2e_wait_window "Setup") || e2e_fail "no window titled Setup"
e2e_close_help
main_hex=$(printf '0x%x' "$main")

maximized() { xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED_VERT; }

# Double-clicks the title bar, as a user toggles maximized; waits for the new state.
toggle_maximized() {
    local want=$1 i
    e2e_geometry "$main"
    e2e_frame "$main"
    xdotool mousemove $((WX + WW / 2)) $((WY - FT / 2))
    sleep 0.2
    xdotool click --repeat 2 --delay 80 1
    for i in $(seq 1 50); do
        if [ "$want" = restored ]; then ! maximized && return 0; else maximized && return 0; fi
        sleep 0.1
    done
    e2e_fail "a double click on the title bar did not make the window $want"
}

# The work area is the screen here (no panels); the frame may touch its edges.
frame_inside() {
    local i
    # The window is aligned a moment after the window manager restored it (longer on a
    # busy machine).
    for i in $(seq 1 50); do
        sleep 0.1
        e2e_geometry "$main"
        e2e_frame "$main"
        [ $((WX - FL)) -ge 0 ] && [ $((WY - FT)) -ge 0 ] && [ $((WX + WW + FR)) -le "$SW" ] &&
            [ $((WY + WH + FB)) -le "$SH" ] && [ "$FT" -gt 0 ] && return 0
    done
    return 1
}

maximized || e2e_fail "the main window did not start maximized"
for round in 1 2; do
    toggle_maximized restored
    frame_inside || { e2e_shot "restored-$round"; e2e_fail "restored (round $round), the frame runs from $((WX - FL)),$((WY - FT)) to $((WX + WW + FR)),$((WY + WH + FB))"; }
    e2e_shot "restored-$round"
    toggle_maximized maximized
done

# Help and Technical Support: owned by the main window.
e2e_move 20 $((SH - 30))
e2e_menu_command "$main" h o
help=$(e2e_wait_window "Help" 5) || e2e_fail "the menu did not show Help"
e2e_menu_command "$main" h t
tech=$(e2e_wait_window "Technical Support" 5) || e2e_fail "the menu did not show Technical Support"
for w in "$help" "$tech"; do
    xprop -id "$w" WM_TRANSIENT_FOR | grep -q "$main_hex" ||
        e2e_fail "window $w is not transient for the main window"
    if xprop -id "$w" _NET_WM_STATE | grep -q ABOVE; then
        e2e_fail "window $w stays above every program"
    fi
done

mapped() { xwininfo -id "$1" | grep -q "IsViewable"; }
xdotool windowminimize "$main"
for i in $(seq 1 30); do
    ! mapped "$help" && ! mapped "$tech" && break
    sleep 0.1
done
e2e_shot "minimised"
mapped "$help" && e2e_fail "Help stayed on the screen with the main window minimised"
mapped "$tech" && e2e_fail "Technical Support stayed on the screen with the main window minimised"
xdotool windowactivate "$main" 2>/dev/null || xdotool windowmap "$main"
for i in $(seq 1 30); do
    mapped "$help" && mapped "$tech" && break
    sleep 0.1
done
mapped "$help" || e2e_fail "Help did not come back with the main window"
mapped "$tech" || e2e_fail "Technical Support did not come back with the main window"
e2e_finish
