#!/usr/bin/env bash
# A question or a file dialog comes above a pinned popup, which stays above the program's
# other windows: under a window manager (E2E_WM=openbox), a changed setting, its popup
# pinned over the middle of the screen where dialogs open, then Exit (the unsaved-changes
# question), Open Settings and Save Settings As; each covers the popup until it goes.
source "$(dirname "$0")/lib.sh"
# The program with a settings file of its own, whose changes Exit asks about.
scratch=$(mktemp -d)
cp "$(cd "$(dirname "$0")/.." && pwd)/data/kv-duo-a-2e0.cardsetup" "$scratch/card.cardsetup"
printf '#!/bin/sh\nexec "%s" "%s"\n' "$1" "$scratch/card.cardsetup" >"$scratch/run"
chmod +x "$scratch/run"
e2e_start "$scratch/run"
trap 'e2e_cleanup; rm -rf "$scratch"' EXIT

main=$(e2e_wait_window "card\.cardsetup.* Setup") || e2e_fail "no window titled after its file"
e2e_close_help
SW=${E2E_SCREEN%x*}
SH=${E2E_SCREEN#*x}

# The Base Address popup from the board's menu (pinned, with the keyboard); a new address.
e2e_menu_command "$main" s Return
popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "the Base Address popup did not open"
sleep 0.5
e2e_geometry "$popup"
xdotool mousemove $((WX + 124)) $((WY + 62)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 "3A0"
xdotool key Return
sleep 0.3
# Where the dialogs open, over the middle of the main window.
xdotool windowmove "$popup" $((SW / 2 - 100)) $((SH / 2 - 140))
xdotool mousemove 5 $((SH - 5))
sleep 0.5

# Stacking order of the managed windows, bottom to top, as hexadecimal ids.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'; }
index_of() {
    local want i=0 w
    want=$(printf '0x%x' "$1")
    for w in $(stacking); do
        [ "$((w))" -eq "$((want))" ] && echo "$i" && return 0
        i=$((i + 1))
    done
    echo -1
}
above_popup() { [ "$(index_of "$1")" -gt "$(index_of "$popup")" ]; }
popup_above() { xprop -id "$popup" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

# The dialog of the command: a window of the program titled $1 other than the main one.
wait_dialog() {
    local i id
    for i in $(seq 1 50); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            [ "$id" != "$main" ] && [ "$id" != "$popup" ] && echo "$id" && return 0
        done
        sleep 0.1
    done
    return 1
}

# Runs the File menu's command $1 (if any) and checks its dialog, titled $2, lies above the popup;
# Escape then puts it away and the popup stays above the main window again.
check_dialog() {
    local key=$1 title=$2 name=$3 dialog i
    [ -n "$key" ] && e2e_menu_command "$main" f "$key"
    dialog=$(wait_dialog "$title") || e2e_fail "$name: no dialog titled $title"
    for i in $(seq 1 30); do
        above_popup "$dialog" && break
        sleep 0.1
    done
    sleep 0.3
    e2e_shot "$name"
    above_popup "$dialog" || e2e_fail "$name: the pinned popup covers the dialog ($(stacking))"
    xdotool windowactivate --sync "$dialog" 2>/dev/null ||
        xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.3
    xdotool key Escape
    for i in $(seq 1 30); do
        xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || break
        sleep 0.1
    done
    xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable && e2e_fail "$name: Escape left the dialog open"
    for i in $(seq 1 30); do
        popup_above && above_popup "$main" && break
        sleep 0.1
    done
    xwininfo -id "$popup" | grep -q IsViewable || e2e_fail "$name: the popup closed with the dialog"
    popup_above || e2e_fail "$name: the popup no longer stays above the main window"
    [ "$(index_of "$popup")" -gt "$(index_of "$main")" ] || e2e_fail "$name: the popup went below the main window"
}

check_dialog e Setup question
check_dialog a "Save Settings As" save-as
# Open asks about the changes first: they are discarded.
e2e_menu_command "$main" f o
question=$(wait_dialog Setup) || e2e_fail "open: no question about the changes"
xdotool windowactivate --sync "$question" 2>/dev/null || true
sleep 0.3
# From Save, the default, to Discard.
xdotool key Tab space
check_dialog "" "Open Settings" open
e2e_finish
