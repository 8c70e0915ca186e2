#!/usr/bin/env bash
# The main window and the windows it owns under a window manager: restored from
# maximized, its whole frame lies in the work area; the popups open beside their circles
# wherever the window is and have nothing to minimise; Help and Technical Support are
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

# The popups beside their circles wherever the main window is. Circles: title, centre on
# the 400 x 400 photograph.
circles=(
    "Base Address:134:278" "IRQ Level:70:232" "Com A 485:106:137" "Com A 422:255:96"
    "Com A / Term I:300:117" "Com A / Term O:374:136" "Com B / Term I:292:291"
    "Com B / Term O:240:286" "Com B 422:367:298" "Com B 485:122:137" "IRQ Level:71:161"
)
PARK_X=5 PARK_Y=$((SH - 5))
shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
gone_within() {
    local i
    for i in $(seq 1 "$2"); do
        shown "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Finds the photograph in the main window where it is now: sets BX BY.
locate_photograph() {
    xdotool mousemove "$PARK_X" "$PARK_Y"
    sleep 0.3
    e2e_geometry "$main"
    e2e_shot "$1"
    e2e_find_board "$1" $((WX + WW / 2)) $((WY + WH / 2)) "$WX" "$WY" ||
        e2e_fail "$1: photograph not found"
}

# The outer frame of a window on the screen: sets PL PT PR PB (right and bottom outside).
outer_frame() {
    e2e_geometry "$1"
    e2e_frame "$1"
    PL=$((WX - FL)) PT=$((WY - FT)) PR=$((WX + WW + FR)) PB=$((WY + WH + FB))
}

# Distance from a point to the frame PL PT PR PB.
distance() {
    awk -v x="$1" -v y="$2" -v l="$PL" -v t="$PT" -v r="$PR" -v b="$PB" 'BEGIN {
        dx = (x < l) ? l - x : (x > r) ? x - r : 0
        dy = (y < t) ? t - y : (y > b) ? y - b : 0
        printf "%d", sqrt(dx * dx + dy * dy) + 0.5 }'
}

# Hovers every circle in turn at the window's place, named $1: the popup opens where it
# opened on the maximised window (its corner as far from the photograph, within the
# frame's size, or moved just onto the screen), and gliding into it pins it. The pointer
# goes on to the next circle, which closes a popup pinned by moving in at once. With $2
# "reference", records the places instead.
popups_beside_circles() {
    local place=$1 mode=${2:-check} i=0 c title x y id dx dy tol line=""
    locate_photograph "$place"
    for c in "${circles[@]}"; do
        IFS=: read -r title x y <<<"$c"
        CX=$((BX + x)) CY=$((BY + y))
        # A popup still open over the next circle would take the pointer.
        if [ "$i" -gt 0 ] && [ "$CX" -ge "$PL" ] && [ "$CX" -lt "$PR" ] && [ "$CY" -ge "$PT" ] &&
            [ "$CY" -lt "$PB" ]; then
            xdotool mousemove "$PARK_X" "$PARK_Y"
            gone_within "$prev" 25 || e2e_fail "$place: the $prev popup stayed open"
        fi
        xdotool mousemove "$CX" "$CY"
        id=$(e2e_wait_window "$title" 5) || e2e_fail "$place: hovering $title opened no popup"
        sleep 0.2
        outer_frame "$id"
        line="$line $(distance "$CX" "$CY")"
        dx=$((PL - BX)) dy=$((PT - BY))
        if [ "$mode" = reference ]; then
            REF_X[$i]=$dx REF_Y[$i]=$dy
        else
            tol=$((FT + FB > FL + FR ? FT + FB : FL + FR))
            # Kept on the screen: the popup ends at the screen's edge instead.
            { [ $((dx - REF_X[i])) -le "$tol" ] && [ $((REF_X[i] - dx)) -le "$tol" ]; } ||
                [ "$PR" -eq "$SW" ] || [ "$PL" -eq 0 ] ||
                e2e_fail "$place: $title opens $dx,$dy from the photograph, not ${REF_X[i]},${REF_Y[i]}"
            { [ $((dy - REF_Y[i])) -le "$tol" ] && [ $((REF_Y[i] - dy)) -le "$tol" ]; } ||
                [ "$PB" -eq "$SH" ] || [ "$PT" -eq 0 ] ||
                e2e_fail "$place: $title opens $dx,$dy from the photograph, not ${REF_X[i]},${REF_Y[i]}"
            e2e_glide "$CX" "$CY" $(((PL + PR) / 2)) $(((PT + PB) / 2)) 800
            sleep 0.2
            shown "$title" || e2e_fail "$place: gliding into the $title popup closed it"
        fi
        prev=$title
        i=$((i + 1))
    done
    echo "$place: photograph at $BX,$BY; circle to popup (px):$line"
    xdotool mousemove "$PARK_X" "$PARK_Y"
    gone_within "$prev" 25 || e2e_fail "$place: the $prev popup stayed open"
}

popups_beside_circles maximised reference
toggle_maximized restored
RW=$((SW * 3 / 4)) RH=$((SH * 4 / 5))
xdotool windowsize "$main" "$RW" "$RH"
for place in 40,30 200,150 right; do
    e2e_frame "$main"
    [ "$place" = right ] && place=$((SW - RW - FL - FR)),60
    xdotool windowmove "$main" "${place%,*}" "${place#*,}"
    sleep 0.5
    popups_beside_circles "window-at-$place"
done

# The Base Address popup: a title, a close box and nothing to minimise or maximise, which
# would take the main window down with it.
xdotool mousemove $((BX + 134)) $((BY + 278))
popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "hovering the circle opened no popup"
actions=$(xprop -id "$popup" _NET_WM_ALLOWED_ACTIONS)
echo "$actions" | grep -q CLOSE || e2e_fail "the popup cannot be closed: $actions"
if echo "$actions" | grep -Eq "MINIMIZE|MAXIMIZE"; then
    e2e_fail "the popup can be minimised or maximised: $actions"
fi
xdotool windowminimize "$popup"
sleep 0.5
xwininfo -id "$main" | grep -q "IsViewable" || e2e_fail "minimising a popup minimised the main window"

# Past the popup by 30 pixels and back within the grace: the popup stays; a pointer that
# crossed only its title bar and went on closes it within the grace.
xdotool mousemove "$PARK_X" "$PARK_Y"
gone_within "Base Address" 25 || e2e_fail "the Base Address popup stayed open"
CX=$((BX + 134)) CY=$((BY + 278))
xdotool mousemove "$CX" "$CY"
popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "hovering the circle opened no popup"
sleep 0.2
outer_frame "$popup"
e2e_glide "$CX" "$CY" $(((PL + PR) / 2)) $(((PT + PB) / 2)) 800
# Left, over the main window's empty side: no other circle on the way.
e2e_glide $(((PL + PR) / 2)) $(((PT + PB) / 2)) $((PL - 30)) $(((PT + PB) / 2)) 800
e2e_glide $((PL - 30)) $(((PT + PB) / 2)) $(((PL + PR) / 2)) $(((PT + PB) / 2)) 800
sleep 0.5
shown "Base Address" || e2e_fail "overshooting the popup by 30 pixels and coming back closed it"
xdotool mousemove "$PARK_X" "$PARK_Y"
gone_within "Base Address" 25 || e2e_fail "leaving the popup kept it open"
xdotool mousemove "$CX" "$CY"
e2e_wait_window "Base Address" 5 >/dev/null || e2e_fail "hovering the circle opened no popup"
sleep 0.2
e2e_glide "$CX" "$CY" $((PR - 4)) $((PT + FT / 2)) 800
e2e_glide $((PR - 4)) $((PT + FT / 2)) $((PR - 4 + 60)) $((PT - 60)) 800
gone_within "Base Address" 25 || e2e_fail "crossing the popup's title bar kept it open"
toggle_maximized maximized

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
