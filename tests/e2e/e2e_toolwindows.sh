#!/usr/bin/env bash
# The popups as a window manager draws them (E2E_WM: openbox, fluxbox or mutter): each
# popup a utility window where it was asked to be, with a title bar, a close box and a
# move, nothing to minimise or maximise, and no note that the window manager moves the
# popups. E2E_SHOWINGS popups are shown (each circle in turn, by default all of them).
# E2E_STOP_WM=1 stops the window manager for two seconds while the second popup opens.
# E2E_MONITORS=2: the main window on each of two monitors in turn, every popup on the same
# monitor beside its circle.
source "$(dirname "$0")/lib.sh"
export QT_LOGGING_RULES="cardsetup.popup.placement=true"
e2e_start "$1"
SW=${E2E_SCREEN%x*}
SH=${E2E_SCREEN#*x}
MONITORS=${E2E_MONITORS:-1}
log="$E2E_SHOTS/$E2E_NAME.log"

main=$(e2e_wait_window "Setup") || e2e_fail "no window titled Setup"
e2e_close_help

# Circles: title, centre on the 400 x 400 photograph.
circles=(
    "Base Address:134:278" "IRQ Level:70:232" "Com A 485:106:137" "Com A 422:255:96"
    "Com A / Term I:300:117" "Com A / Term O:374:136" "Com B / Term I:292:291"
    "Com B / Term O:240:286" "Com B 422:367:298" "Com B 485:122:137" "IRQ Level:71:161"
)
SHOWINGS=${E2E_SHOWINGS:-${#circles[@]}}
PARK_X=5 PARK_Y=$((SH - 5))

# Finds the photograph in the main window from a picture of that window alone (a
# compositor's root window shows nothing): sets BX BY on the screen.
locate_photograph() {
    xdotool mousemove "$PARK_X" "$PARK_Y"
    sleep 0.3
    e2e_geometry "$main"
    import -window "$main" "$E2E_SHOTS/${E2E_NAME}-$1.png" 2>/dev/null
    e2e_find_board "$1" $((WW / 2)) $((WH / 2)) 0 0 || e2e_fail "$1: photograph not found"
    BX=$((BX + WX)) BY=$((BY + WY))
}

# The last place the program asked for the popup titled $1: sets AX AY.
asked_place() {
    local xy
    xy=$(grep -F "$1: asked " "$log" | tail -1 | sed -n 's/.*: asked \([-0-9]*\),\([-0-9]*\) .*/\1 \2/p')
    [ -n "$xy" ] || e2e_fail "no place asked for the $1 popup in the log"
    read -r AX AY <<<"$xy"
}

# The monitor that holds a point (0 or 1 side by side; 0 with one monitor).
monitor_of() { [ "$MONITORS" = 2 ] && [ "$1" -ge "$SW" ] && echo 1 || echo 0; }

# Shows the popups of the circles from $2 on, $3 of them, with the main window named $1.
# Each opens where the program asked, on the main window's monitor within its frame's
# size of the circle's distance on the maximised window, as a utility window with a
# title bar, close and move and nothing to minimise or maximise.
show_popups() {
    local place=$1 first=$2 count=$3 n c title x y id actions kind got mon
    locate_photograph "$place"
    mon=$(monitor_of $((BX + 200)))
    for n in $(seq "$first" $((first + count - 1))); do
        c=${circles[$((n % ${#circles[@]}))]}
        IFS=: read -r title x y <<<"$c"
        CX=$((BX + x)) CY=$((BY + y))
        if [ "${E2E_STOP_WM:-}" = 1 ] && [ "$n" -eq 1 ]; then
            # The window manager stopped while the popup opens, as on a busy machine.
            kill -STOP "$E2E_WM_PID"
            xdotool mousemove "$CX" "$CY"
            sleep 2
            kill -CONT "$E2E_WM_PID"
        else
            xdotool mousemove "$CX" "$CY"
        fi
        id=$(e2e_wait_window "$title" 10) || e2e_fail "$place: hovering $title opened no popup"
        # Placed and framed; the program has looked.
        sleep 0.6
        e2e_geometry "$id"
        e2e_frame "$id"
        asked_place "$title"
        got="$((WX - FL)),$((WY - FT))"
        actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g')
        kind=$(xprop -id "$id" _NET_WM_WINDOW_TYPE | sed 's/.*= //')
        echo "$place: $title asked $AX,$AY got $got frame $FL,$FR,$FT,$FB actions $actions"
        [ "$n" -eq "$first" ] && e2e_shot "$place-popup"
        [ $((WX - FL - AX)) -le 1 ] && [ $((AX - WX + FL)) -le 1 ] &&
            [ $((WY - FT - AY)) -le 1 ] && [ $((AY - WY + FT)) -le 1 ] ||
            e2e_fail "$place: the $title popup is at $got, asked for at $AX,$AY"
        # Openbox draws a utility window with a minimise and a maximise button: there the
        # popup is a torn-off toolbar first.
        [ "$kind" = "_NET_WM_WINDOW_TYPE_UTILITY" ] ||
            { [ "$E2E_WM" = openbox ] &&
                [ "$kind" = "_NET_WM_WINDOW_TYPE_TOOLBAR, _NET_WM_WINDOW_TYPE_UTILITY" ]; } ||
            e2e_fail "$place: the $title popup is of the kind $kind"
        [ "$FT" -gt 0 ] || e2e_fail "$place: the $title popup has no title bar"
        case ",$(echo "$actions" | tr -d ' ')," in
        *,CLOSE,*MOVE* | *MOVE*,CLOSE,*) ;;
        *) e2e_fail "$place: the $title popup cannot be moved and closed: $actions" ;;
        esac
        # KWin offers to maximise every window the user may resize.
        if echo "$actions" | grep -Eq "MINIMIZE|MAXIMIZE" &&
            { [ "$E2E_WM" != kwin ] || echo "$actions" | grep -q MINIMIZE; }; then
            e2e_fail "$place: the $title popup offers $actions"
        fi
        [ "$(monitor_of $((WX - FL)))" = "$mon" ] && [ "$(monitor_of $((WX + WW + FR - 1)))" = "$mon" ] ||
            e2e_fail "$place: the $title popup at $got is not on the main window's monitor"
        if [ -n "${REF_X[$n]:-}" ]; then
            # As far from the photograph as on the first monitor, or pushed just onto this one.
            local dx=$((WX - FL - BX)) dy=$((WY - FT - BY))
            { [ "$dx" -eq "${REF_X[$n]}" ] || [ $((WX - FL)) -eq $((mon * SW)) ] ||
                [ $((WX + WW + FR)) -eq $(((mon + 1) * SW)) ]; } &&
                { [ "$dy" -eq "${REF_Y[$n]}" ] || [ $((WY - FT)) -eq 0 ] ||
                    [ $((WY + WH + FB)) -eq "$SH" ]; } ||
                e2e_fail "$place: $title opens $dx,$dy from the photograph, not ${REF_X[$n]},${REF_Y[$n]}"
        else
            REF_X[$n]=$((WX - FL - BX)) REF_Y[$n]=$((WY - FT - BY))
        fi
        xdotool mousemove "$PARK_X" "$PARK_Y"
        e2e_window_gone "$title" || e2e_fail "$place: the $title popup stayed open"
    done
}

declare -a REF_X REF_Y
show_popups first 0 "$SHOWINGS"
if [ "$MONITORS" = 2 ]; then
    # Restored by a double click on its title bar, then moved onto the other monitor.
    e2e_geometry "$main"
    e2e_frame "$main"
    xdotool mousemove $((WX + WW / 2)) $((WY - FT / 2))
    sleep 0.2
    xdotool click --repeat 2 --delay 80 1
    sleep 1
    xdotool windowsize "$main" $((SW * 3 / 4)) $((SH * 4 / 5))
    xdotool windowmove "$main" $((SW + 60)) 40
    sleep 1
    show_popups second-monitor 0 "$SHOWINGS"
fi
# A window manager that is slow to answer gets the program's looks for a few seconds.
sleep 1
if grep -q "does not keep the popups" "$log"; then
    e2e_fail "the note was printed: $(grep "does not keep" "$log")"
fi
echo "no note after $SHOWINGS showings per monitor"
e2e_finish
