#!/usr/bin/env bash
# Without any display: one line on standard error and exit status 1 before Qt is reached;
# the help and the version still answer.
set -u
bin=$1
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

err=$(run 2>&1 >/dev/null)
rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc without a display, not 1 ($err)"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "not one line on standard error: $err"
case "$err" in
"card-setup: no display found"*) ;;
*) fail "unexpected message: $err" ;;
esac
# A platform chosen as X11 without its display is no display either.
rc=0
QT_QPA_PLATFORM=xcb env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc with X11 chosen and no display, not 1"

out=$(run --version) || fail "--version failed without a display"
case "$out" in "card-setup "*) ;; *) fail "--version printed: $out" ;; esac
out=$(run --help) || fail "--help failed without a display"
case "$out" in "Usage: card-setup"*) ;; *) fail "--help printed: $out" ;; esac
echo "PASS: no display"
