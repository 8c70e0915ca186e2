#!/usr/bin/env bash
# The popups and the support window on a real desktop, with a window manager's frames
# (E2E_WM=openbox) or without (a bare X server), on the screen E2E_SCREEN: leaving a popup
# through any edge of its frame, its outer size and place on the screen, where the support
# window opens, and menus opened over a resting pointer.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
SW=${E2E_SCREEN%x*}
SH=${E2E_SCREEN#*x}

main=$(e2e_wait_window "Setup") || e2e_fail "no window titled Setup"
e2e_close_help
e2e_move 20 $((SH - 30))
e2e_geometry "$main"
MX=$WX MY=$WY
e2e_shot "board"
e2e_find_board "board" $((WX + WW / 2)) $((WY + WH / 2)) || e2e_fail "photograph not found"
echo "photograph at $BX,$BY on a ${SW}x$SH screen, window manager: ${E2E_WM:-none}"

# Hovers the base address circle and moves into its popup, which pins it until the pointer
# leaves it. Sets P (its id), PX PY PW PH and its frame FL FR FT FB.
open_base_popup() {
    e2e_move $((BX + 134)) $((BY + 278))
    P=$(e2e_wait_window "Base Address" 5) || e2e_fail "hovering the circle opened no popup"
    sleep 0.3
    e2e_geometry "$P"
    PX=$WX PY=$WY PW=$WW PH=$WH
    e2e_frame "$P"
    e2e_move $((PX + 100)) $((PY + 20))
    e2e_wait_window "Base Address" 1 >/dev/null || e2e_fail "moving into the popup closed it"
}

# The outer width counts the frame: 194, the smallest a popup may be.
open_base_popup
[ $((PW + FL + FR)) -eq 194 ] || e2e_fail "outer width $((PW + FL + FR)), not 194 (frame $FL+$FR)"

# Through each edge: while the pointer is on the frame the popup stays; beyond it, it closes.
for edge in top bottom left right; do
    open_base_popup
    case $edge in
    top) on="$((PX + 100)) $((PY - (FT + 1) / 2))" out="$((PX + 100)) $((PY - FT - 40))" ;;
    bottom) on="$((PX + 100)) $((PY + PH + FB / 2))" out="$((PX + 100)) $((PY + PH + FB + 40))" ;;
    left) on="$((PX - (FL + 1) / 2)) $((PY + 100))" out="$((PX - FL - 40)) $((PY + 100))" ;;
    right) on="$((PX + PW + FR / 2)) $((PY + 5))" out="$((PX + PW + FR + 40)) $((PY + 5))" ;;
    esac
    if [ "$FT" -gt 0 ]; then
        e2e_move $on
        sleep 0.3
        e2e_wait_window "Base Address" 1 >/dev/null ||
            e2e_fail "the popup closed with the pointer still on its $edge frame"
    fi
    e2e_move $out
    e2e_window_gone "Base Address" || { e2e_shot "stuck-$edge"; e2e_fail "leaving through the $edge edge kept the popup open"; }
done

# The lowest popup, Com B 485, keeps its whole frame on the screen.
e2e_move $((BX + 122)) $((BY + 138))
p=$(e2e_wait_window "Com B 485" 5) || e2e_fail "hovering the Com B 485 circle opened no popup"
sleep 0.5
e2e_geometry "$p"
e2e_frame "$p"
e2e_shot "com-b-485"
echo "Com B 485 frame: $((WX - FL)),$((WY - FT)) to $((WX + WW + FR)),$((WY + WH + FB))"
[ $((WX - FL)) -ge 0 ] && [ $((WY - FT)) -ge 0 ] && [ $((WX + WW + FR)) -le "$SW" ] &&
    [ $((WY + WH + FB)) -le "$SH" ] || e2e_fail "the Com B 485 popup runs off the screen"
e2e_move 20 $((SH - 30))
e2e_window_gone "Com B 485" || e2e_fail "leaving the circle kept the Com B 485 popup"

# A menu opened from the keyboard over a resting pointer is no crossing of the circle.
e2e_move $((BX + 134)) $((BY + 278))
p=$(e2e_wait_window "Base Address" 5) || e2e_fail "hovering the circle opened no popup"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
# The Settings menu's first item lies over the main window's white background.
menu_x=$((MX + 100)) menu_y=$((MY + 36))
# Just after the main window is activated, the key may still go to the popup: try again.
open_settings_menu() {
    local try
    for try in 1 2 3; do
        xdotool key --clearmodifiers alt+s
        e2e_wait_pixel $menu_x $menu_y other 15 && return 0
    done
    e2e_fail "Alt+S opened no menu"
}
open_settings_menu
e2e_shot "menu-over-hover"
e2e_wait_window "Base Address" 1 >/dev/null || e2e_fail "opening the menu closed the hovered popup"
# The X server may hand a key to the menu before Qt has taken the keyboard: try again.
for try in 1 2 3; do
    xdotool key Escape
    e2e_wait_pixel $menu_x $menu_y white 15 && break
done
e2e_wait_pixel $menu_x $menu_y white || e2e_fail "Escape did not close the menu"
[ "$(e2e_wait_window "Base Address" 1)" = "$p" ] || e2e_fail "closing the menu did not leave the popup as it was"

# Pinned by a click, its checked menu item closes it, and it stays closed.
e2e_click
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
e2e_shot "before-second-menu"
open_settings_menu
e2e_shot "menu-over-pinned"
xdotool key Return
e2e_window_gone "Base Address" || e2e_fail "the checked menu item did not close the popup"
sleep 1
e2e_window_gone "Base Address" || e2e_fail "the popup opened again after its menu item closed it"

# Technical Support: placed by the window manager, or below the main menu without one.
e2e_move 20 $((SH - 30))
e2e_menu_command "$main" h t
tech=$(e2e_wait_window "Technical Support" 5) || e2e_fail "the menu did not show Technical Support"
sleep 0.3
e2e_shot "tech-support"
e2e_geometry "$tech"
if [ -n "$E2E_WM" ]; then
    if xprop -id "$tech" WM_NORMAL_HINTS | grep -q "user specified location"; then
        e2e_fail "Technical Support carries a position of its own"
    fi
else
    [ "$WY" -ge $((MY + 20)) ] || e2e_fail "Technical Support covers the main menu (at $WX,$WY)"
fi
e2e_finish
