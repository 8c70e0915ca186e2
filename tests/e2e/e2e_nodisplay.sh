#!/usr/bin/env bash
# Without a display that answers: one line on standard error naming what was tried and
# exit status 1, never Qt's abort; the help and the version still answer.
set -u
bin=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
# An X display number nothing listens on.
n=157
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done

# Each case: its name, the environment and arguments (after "--"), and the text its line
# must hold.
check() {
    local name=$1 expected=$2
    shift 2
    local err rc=0
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$runtime" "$@" 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq 1 ] || fail "$name: exit status $rc, not 1 ($err)"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$name: not one line: $err"
    case "$err" in
    "card-setup: no display found"*"$expected"*) ;;
    *) fail "$name: expected '$expected' in: $err" ;;
    esac
}

check "no display at all" "(neither DISPLAY nor WAYLAND_DISPLAY is set)" "$bin"
check "X11 display not there" \
    "(DISPLAY=:$n: nothing answers at /tmp/.X11-unix/X$n; WAYLAND_DISPLAY is not set)" \
    DISPLAY=":$n" "$bin"
check "Wayland display not there" \
    "(DISPLAY is not set; WAYLAND_DISPLAY=wayland-e2e: nothing answers at $runtime/wayland-e2e)" \
    WAYLAND_DISPLAY=wayland-e2e "$bin"
check "X11 chosen without a display" \
    "for the platform xcb, chosen by QT_QPA_PLATFORM (DISPLAY is not set; WAYLAND_DISPLAY is not set)" \
    QT_QPA_PLATFORM=xcb "$bin"
check "X11 chosen in a Wayland session" \
    "for the platform xcb, chosen by QT_QPA_PLATFORM (DISPLAY is not set; WAYLAND_DISPLAY=wayland-e2e)" \
    QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-e2e "$bin"
check "Wayland chosen on the command line" \
    "for the platform wayland, chosen by -platform (DISPLAY=:$n; WAYLAND_DISPLAY is not set: nothing answers at $runtime/wayland-0)" \
    DISPLAY=":$n" "$bin" -platform wayland
# Qt itself fails to start these: still one line, not its abort.
check "X11 over the network not there" \
    "Qt could not start its default platform (DISPLAY=127.0.0.1:$n; WAYLAND_DISPLAY is not set)" \
    DISPLAY="127.0.0.1:$n" "$bin"
check "a platform that does not exist" \
    "Qt could not start the platform nosuch, chosen by QT_QPA_PLATFORM (DISPLAY is not set;" \
    QT_QPA_PLATFORM=nosuch "$bin"

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$@"; }
out=$(run --version) || fail "--version failed without a display"
case "$out" in "card-setup "*) ;; *) fail "--version printed: $out" ;; esac
out=$(run --help) || fail "--help failed without a display"
case "$out" in "Usage: card-setup"*) ;; *) fail "--help printed: $out" ;; esac
echo "PASS: no display"
