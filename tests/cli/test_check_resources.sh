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
# The user's unknown line says how root reads it.
expect 3 "  root can read it: sudo card-setup --check-resources --address $free_base" \
    "${as_nobody[@]}" "$program" --check-resources --address "$free_base"

# --json: one object a JSON parser reads, as root and as nobody, with the exit status as
# the lines give it; a free, an in-use (the serial port, where there is one) and, for
# nobody, an unknown window.
json_check() { # who expected-status expected-verdict root-can-read base [--irq n]
    local who=$1 want=$2 verdict=$3 can=$4 base=$5 status=0 out
    shift 5
    local command=("$program" --check-resources --address "$base" "$@" --json)
    [ "$who" = root ] || command=("${as_nobody[@]}" "${command[@]}")
    out=$(run "${command[@]}" 2>/dev/null) || status=$?
    [ "$status" -eq "$want" ] || fail "$who: --json for $base exited $status, not $want: $out"
    JSON_OUT=$out python3 - "$who" "$want" "$verdict" "$can" "$base" "$*" <<'PY' ||
import json, os, socket, sys
who, want, verdict, can, base, more = sys.argv[1:]
o = json.loads(os.environ["JSON_OUT"])
keys = {"program", "version", "host", "time", "root", "asked", "io", "irq", "sources",
        "limits", "exit"}
assert keys <= set(o), sorted(keys - set(o))
assert o["program"] == "card-setup" and o["version"], o
assert o["host"] == socket.gethostname(), o["host"]
assert o["time"].endswith("Z"), o["time"]
assert o["root"] == (who == "root"), o["root"]
assert o["exit"] == int(want), o["exit"]
assert o["asked"][:2] == ["--address", base], o["asked"]
io = o["io"]
assert io["base"] == base and io["window"].startswith(base + "-"), io
assert io["verdict"] == verdict, io
assert io["root_can_read"] == (can == "yes"), io
assert io["line"].startswith("I/O " + io["window"] + ": "), io
if verdict == "in-use":
    assert io["users"] or io["firmware"], io
if verdict == "unknown":
    assert io["reason"] and io["line"].endswith("(" + io["reason"] + ")"), io
if verdict == "free":
    assert io["basis"] and not io["reason"], io
if more:
    assert o["irq"]["level"] == int(more.split()[-1]) and o["irq"]["verdict"], o["irq"]
else:
    assert o["irq"] is None, o["irq"]
src = o["sources"]
for s in src["read"]:
    assert s.startswith("/"), s
names = set(src["read"]) | {u["source"] for u in src["unread"]} | set(src["absent"])
assert "/proc/ioports" in names and "/proc/interrupts" in names, src
if who != "root":
    assert {"source": "/proc/ioports",
            "reason": "/proc/ioports shows its addresses to root only"} in src["unread"], src
PY
        fail "$who: --json for $base: $out"
}
json_check root 0 free no "$free_base"
json_check nobody 3 unknown yes "$free_base"
if [ -n "$port_tty" ]; then
    json_check root 1 in-use no "$port_base" --irq 5
    json_check nobody 1 in-use no "$port_base" --irq 5
fi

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
