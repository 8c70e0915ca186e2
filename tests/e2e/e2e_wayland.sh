#!/usr/bin/env bash
# On a Wayland compositor (weston, headless): alone, the program runs there and says in one
# line that its popups cannot be placed; with X11 offered as well (XWayland) it runs on X11,
# unless the user chose the platform.
set -u
bin=$1
E2E_SHOTS=${E2E_SHOTS:-${PWD}/e2e-shots}
mkdir -p "$E2E_SHOTS"
log=$E2E_SHOTS/e2e_wayland
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
socket=card-setup-$$
pids=()

cleanup() {
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts weston with the given further options; waits for its socket.
start_weston() {
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 "$@" \
        >"$log-weston.log" 2>&1 &
    pids+=($!)
    local i
    for i in $(seq 1 50); do
        [ -S "$runtime/$socket" ] && return 0
        sleep 0.1
    done
    fail "weston did not start (see $log-weston.log)"
}

# Starts the program with the given environment; its standard error goes to $log-$1.log.
start_program() {
    local name=$1
    shift
    env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" "$@" "$bin" \
        >"$log-$name.log" 2>&1 &
    app=$!
    pids+=($app)
}

# Waits for the Wayland note in the program's log; it must be its only line.
expect_note() {
    local name=$1 i
    for i in $(seq 1 50); do
        grep -q "popups cannot be placed" "$log-$name.log" && break
        kill -0 "$app" 2>/dev/null || fail "$name: the program ended ($(cat "$log-$name.log"))"
        sleep 0.1
    done
    # The Help window opens about 100 ms after the first idle moment: still running then.
    sleep 1
    kill -0 "$app" 2>/dev/null || fail "$name: the program ended ($(cat "$log-$name.log"))"
    [ "$(wc -l <"$log-$name.log")" -eq 1 ] ||
        fail "$name: not exactly the one note on standard error: $(cat "$log-$name.log")"
}

start_weston
start_program wayland-alone
expect_note wayland-alone
kill "$app"
kill "${pids[@]}" 2>/dev/null
wait 2>/dev/null
pids=()

# XWayland makes its socket in the X servers' folder.
if [ ! -d /tmp/.X11-unix ]; then
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
fi
start_weston --xwayland
x11=
for i in $(seq 1 50); do
    x11=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log-weston.log")
    [ -n "$x11" ] && break
    sleep 0.1
done
[ -n "$x11" ] || fail "weston started no XWayland"

start_program xwayland DISPLAY="$x11"
found=
for i in $(seq 1 100); do
    found=$(DISPLAY=$x11 xdotool search --name '^Setup$' 2>/dev/null | head -1)
    [ -n "$found" ] && break
    kill -0 "$app" 2>/dev/null || fail "xwayland: the program ended ($(cat "$log-xwayland.log"))"
    sleep 0.1
done
[ -n "$found" ] || fail "with XWayland offered the main window is no X11 window"
[ ! -s "$log-xwayland.log" ] || fail "xwayland: standard error not empty: $(cat "$log-xwayland.log")"
kill "$app"

# The user's choice wins: Wayland although X11 is offered.
start_program chosen DISPLAY="$x11" QT_QPA_PLATFORM=wayland
expect_note chosen
[ -z "$(DISPLAY=$x11 xdotool search --name '^Setup$' 2>/dev/null)" ] ||
    fail "chosen: the main window went to X11 against the user's choice"
echo "PASS: Wayland"
