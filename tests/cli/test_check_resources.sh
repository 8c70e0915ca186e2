#!/usr/bin/env bash
# card-setup --check-resources on the real kernel, as root and as an unprivileged user,
# with no window system at all. Arguments: the program.
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# No display, and a window system that cannot start: the check must not need one.
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"; }
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

expect() { # expected-status expected-text command...
    local status=0 want=$1 text=$2 out
    shift 2
    out=$(run "$@" 2>&1) || status=$?
    [ "$status" -eq "$want" ] || fail "$* exited $status, not $want: $out"
    grep -qF -- "$text" <<<"$out" || fail "$* printed no '$text': $out"
}

expect 2 "--address wants a hexadecimal I/O address" "$program" --check-resources --address 3x0
# Only what the card's jumpers can express.
for address in 12E8 FFFFFFFF 400 10000 0 FF 0x0FF; do
    expect 2 "--address takes what the card's jumpers can express: 100 to 3E0" \
        "$program" --check-resources --address "$address"
done
expect 2 "--irq wants one of the card's IRQ levels" "$program" --check-resources --address 300 --irq 13
expect 2 "--irq wants one of the card's IRQ levels" "$program" --check-resources --address 300 --irq 8
expect 2 "--check-resources needs --address" "$program" --check-resources
expect 2 "belong to --check-resources" "$program" --address 300
expect 2 "--address is given more than once" "$program" --check-resources --address 300 --address 2E0
expect 2 "--irq is given more than once" "$program" --check-resources --address 300 --irq 5 --irq=5
expect 0 "4  the output could not be written" "$program" --help

# Between steps: the step below, as the jumpers express it; IRQ 2 is IRQ 9 on the bus.
out=$(run "$program" --check-resources --address 3F8 --irq 2 2>&1) || true
grep -qF "express 3F8 as 3E0" <<<"$out" || fail "3F8 is not taken as 3E0: $out"
grep -qF "I/O 3E0-3FF: " <<<"$out" || fail "no line for 3E0: $out"
grep -qF "IRQ 9: " <<<"$out" || fail "IRQ 2 is not checked as IRQ 9: $out"

# Output that cannot be written is an error, with the reason on standard error.
status=0
err=$(run "$program" --check-resources --address 300 2>&1 >/dev/full) || status=$?
[ "$status" -eq 4 ] || fail "output to /dev/full exited $status, not 4: $err"
grep -qF "the output could not be written" <<<"$err" || fail "no message for /dev/full: $err"
status=0
run "$program" --help >/dev/full 2>/dev/null || status=$?
[ "$status" -eq 4 ] || fail "--help to /dev/full exited $status, not 4"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the comparison of root and an unprivileged user needs root"
    exit 77
fi

# A serial port that sysfs shows with a UART: its window is in use for everyone.
port_tty=
for dir in /sys/class/tty/ttyS*; do
    [ -r "$dir/type" ] || continue
    [ "$(cat "$dir/type")" != 0 ] || continue
    p=$(($(cat "$dir/port")))
    if [ "$p" -ge 256 ] && [ "$p" -le 1023 ]; then
        port_tty=$(basename "$dir")
        port_base=$(printf '%X' $((p & 0x3E0)))
        break
    fi
done
if [ -n "$port_tty" ]; then
    expect 1 "in use by serial ($port_tty)" "$program" --check-resources --address "$port_base"
    expect 1 "in use by serial ($port_tty)" "${as_nobody[@]}" "$program" --check-resources \
        --address "$port_base"
else
    echo "no serial port with a UART in sysfs: that part is left out"
fi

# Ranges of the devices the firmware describes: in use for root and for everyone else,
# whether or not a driver holds them.
pnp_checked=
for dir in /sys/bus/pnp/devices/*; do
    [ -r "$dir/resources" ] || continue
    grep -q '^state = active' "$dir/resources" || continue
    while read -r kind range rest; do
        [ "$kind" = io ] && [ -z "$rest" ] && [[ $range == *-* ]] || continue
        first=$((${range%-*})) last=$((${range#*-}))
        [ "$first" -ge 256 ] && [ "$last" -le 1023 ] || continue
        base=$(printf '%X' $((first & 0x3E0)))
        for who in root nobody; do
            command=("$program" --check-resources --address "$base")
            [ "$who" = root ] || command=("${as_nobody[@]}" "${command[@]}")
            status=0
            out=$(run "${command[@]}" 2>&1) || status=$?
            [ "$status" -eq 1 ] || fail "$who: $base ($(basename "$dir") $range) exited $status: $out"
        done
        pnp_checked="$pnp_checked $(basename "$dir"):$base"
    done <"$dir/resources"
done
echo "firmware devices checked:${pnp_checked:- none}"

# A window that nothing in /proc/ioports (read as root) nor sysfs touches: free for root,
# unknown for the user who sees no addresses.
firsts=() lasts=()
while IFS= read -r line; do
    range=${line%%:*}
    name=${line#*: }
    [[ $range == *-* && $name != "PCI Bus"* ]] || continue
    range=${range// /}
    firsts+=($((16#${range%-*}))) lasts+=($((16#${range#*-})))
done </proc/ioports
for dir in /sys/class/tty/ttyS*; do
    [ "$(cat "$dir/type" 2>/dev/null || echo 0)" != 0 ] || continue
    p=$(($(cat "$dir/port")))
    firsts+=("$p") lasts+=($((p + 7)))
done
for dir in /sys/bus/pnp/devices/*; do
    grep -q '^state = active' "$dir/resources" 2>/dev/null || continue
    while read -r kind range rest; do
        [ "$kind" = io ] && [ -z "$rest" ] && [[ $range == *-* ]] || continue
        firsts+=($((${range%-*}))) lasts+=($((${range#*-})))
    done <"$dir/resources"
done
free_base=
for ((base = 0x100; base <= 0x3E0; base += 0x20)); do
    used=0
    for i in "${!firsts[@]}"; do
        if [ "${firsts[$i]}" -le $((base + 31)) ] && [ "$base" -le "${lasts[$i]}" ]; then
            used=1
            break
        fi
    done
    if [ "$used" -eq 0 ]; then
        free_base=$(printf '%X' "$base")
        break
    fi
done
[ -n "$free_base" ] || fail "no window between 100 and 3E0 is free here"
expect 0 "I/O $free_base-" "$program" --check-resources --address "$free_base"
expect 0 ": free" "$program" --check-resources --address "$free_base"
expect 3 "unknown (/proc/ioports shows its addresses to root only)" \
    "${as_nobody[@]}" "$program" --check-resources --address "$free_base"

# Sources hidden in a private mount namespace, as a bind mount can: no serial ports in
# sysfs and an empty /proc/interrupts. The firmware's devices still name their ranges, and
# the IRQs are unknown rather than free.
hidden=skipped
if [ -n "$pnp_checked" ] && unshare -m true 2>/dev/null; then
    pnp_base=${pnp_checked##*:}
    empty=$(mktemp)
    trap 'rm -f "$empty"' EXIT
    hide="mount -t tmpfs none /sys/class/tty && mount --bind $empty /proc/interrupts"
    status=0
    out=$(unshare -m bash -c "$hide && exec ${as_nobody[*]} $(printf '%q' "$program") \
        --check-resources --address $pnp_base" 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "hidden sysfs: $pnp_base exited $status: $out"
    grep -q "(PNP[0-9A-Fa-f]*)" <<<"$out" || fail "hidden sysfs: $pnp_base not named by PnP: $out"
    status=0
    out=$(unshare -m bash -c "$hide && exec $(printf '%q' "$program") --check-resources \
        --address $free_base --irq 5" 2>&1) || status=$?
    [ "$status" -eq 3 ] || fail "empty /proc/interrupts exited $status: $out"
    grep -qF "IRQ 5: unknown (/proc/interrupts lists no interrupts)" <<<"$out" ||
        fail "empty /proc/interrupts: $out"
    hidden=checked
fi
echo "PASS (port ${port_tty:-none}, free window $free_base, hidden sources $hidden)"
