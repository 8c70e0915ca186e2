#!/usr/bin/env bash
# The program through a real accessibility client (AT-SPI) and the keyboard alone, on a
# bare X server or under a window manager (E2E_WM=openbox): the names, roles and states
# of the tree, changes made through actions and texts, and Tab, Return, Space, Down and
# Escape (access.py).
source "$(dirname "$0")/lib.sh"
SH=${E2E_SCREEN#*x}

# A private session bus with its own accessibility bus, for this test alone.
e2e_before_app() {
    local launcher i
    eval "$(dbus-launch --sh-syntax)" || e2e_fail "dbus-launch gave no session bus"
    E2E_EXTRA_PIDS="$DBUS_SESSION_BUS_PID"
    for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$launcher" ] && break
    done
    [ -x "$launcher" ] || e2e_fail "at-spi-bus-launcher is not installed"
    "$launcher" --launch-immediately >"$E2E_SHOTS/$E2E_NAME-atspi.log" 2>&1 &
    E2E_EXTRA_PIDS="$! $E2E_EXTRA_PIDS"
    for i in $(seq 1 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

e2e_start "$1"
main=$(e2e_wait_window "Setup" 60) || e2e_fail "no window titled Setup"
e2e_close_help
# The pointer rests away from the circles, so no hover opens or closes a popup.
e2e_move 20 $((SH - 30))
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
/usr/bin/python3 "$(dirname "$0")/access.py" all || e2e_fail "the accessibility client found a fault"
e2e_shot "after"
e2e_finish
