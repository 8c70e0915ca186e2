#!/usr/bin/env bash
# The Help text opens at its first line, on a small and a large screen, and again after
# the reader scrolled down and closed it: turning the wheel up over the text then
# changes nothing, while turning it down scrolls.
source "$(dirname "$0")/lib.sh"

# Pixels that differ between two screenshots.
differ() {
    compare -metric AE "$E2E_SHOTS/$E2E_NAME-$1.png" "$E2E_SHOTS/$E2E_NAME-$2.png" null: 2>&1 |
        cut -d' ' -f1
}

window_shot() {
    import -window "$help" "$E2E_SHOTS/$E2E_NAME-$1.png" 2>/dev/null ||
        e2e_fail "could not take a screenshot of the Help window"
}

wheel() {
    local button=$1 times=$2 i
    # No --sync: the pointer may already rest there, and then nothing would move.
    xdotool mousemove $((WX + WW / 2)) $((WY + WH / 3))
    sleep 0.2
    for i in $(seq 1 "$times"); do
        xdotool click "$button"
        sleep 0.1
    done
    sleep 0.3
}

# Fails unless the text shows its first line: the wheel up moves nothing.
expect_first_line() {
    local label=$1 d
    window_shot "$label"
    wheel 4 5
    window_shot "$label-wheel-up"
    d=$(differ "$label" "$label-wheel-up")
    [ "$d" = 0 ] || e2e_fail "$label: the Help text was not at its first line ($d pixels moved)"
}

for E2E_SCREEN in 1024x768 1280x1024; do
    export E2E_SCREEN
    e2e_start "$1"
    main=$(e2e_wait_window "Setup") || e2e_fail "$E2E_SCREEN: the main window did not appear"
    help=$(e2e_wait_window "Help") || e2e_fail "$E2E_SCREEN: the Help window did not open"
    sleep 0.5
    e2e_geometry "$help"
    expect_first_line "$E2E_SCREEN-opened"

    # The text is longer than the view, so the check above could have failed.
    wheel 5 3
    window_shot "$E2E_SCREEN-scrolled"
    [ "$(differ "$E2E_SCREEN-opened" "$E2E_SCREEN-scrolled")" != 0 ] ||
        e2e_fail "$E2E_SCREEN: the wheel did not scroll the Help text"

    # Closed while scrolled, shown again from the menu: at the first line once more.
    e2e_escape_help "$help" "$E2E_SCREEN: "
    e2e_menu_command "$main" h o
    help=$(e2e_wait_window "Help" 5) || e2e_fail "$E2E_SCREEN: the menu did not show Help"
    sleep 0.5
    e2e_geometry "$help"
    expect_first_line "$E2E_SCREEN-shown-again"
    e2e_cleanup
done
e2e_finish
