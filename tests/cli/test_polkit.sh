#!/usr/bin/env bash
# One reading through a real polkit: in a mount namespace of its own (so the machine's
# own bus and rules stay untouched) a system bus and polkitd start, the build's polkit
# action is the only one installed, and a rules file gives it to nobody without a
# password. As nobody, the reader's output then reaches the check; as daemon, whom no
# rule names, the action's defaults refuse it. Arguments: the build folder, the desktop id.
set -euo pipefail
build=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: starting a system bus and polkitd needs root"
    exit 77
fi
polkitd=/usr/lib/polkit-1/polkitd
for tool in unshare dbus-daemon dbus-send pkexec runuser "$polkitd"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${CARDSETUP_IN_NAMESPACE:-}" ] && ! unshare --mount true 2>/dev/null; then
    echo "SKIP: no mount namespace can be made here (unshare --mount fails)"
    exit 77
fi
if [ -z "${CARDSETUP_IN_NAMESPACE:-}" ]; then
    exec unshare --mount --propagation private env CARDSETUP_IN_NAMESPACE=1 bash "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Only this namespace sees these: a /run with an empty dbus folder, our action alone, and
# our rule beside the system's own.
mount -t tmpfs tmpfs /run
mkdir -p /run/dbus
mount -t tmpfs tmpfs /usr/share/polkit-1/actions
cp "$build/$id.policy" /usr/share/polkit-1/actions/
mount -t tmpfs tmpfs /etc/polkit-1/rules.d
cat >/etc/polkit-1/rules.d/10-card-setup-test.rules <<RULES
polkit.addRule(function(action, subject) {
    if (action.id == "$id.read-ioports" && subject.user == "nobody")
        return polkit.Result.YES;
});
RULES

dbus-daemon --system --fork --nopidfile --print-pid >"$work/dbus.pid"
pids+=("$(cat "$work/dbus.pid")")
"$polkitd" --no-debug >"$work/polkitd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 2>/dev/null |
        grep -q "boolean true" && break
    sleep 0.1
done
dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 | grep -q "boolean true" ||
    { cat "$work/polkitd.log"; fail "polkitd did not come onto the system bus"; }
pkaction --action-id "$id.read-ioports" --verbose | tee "$work/pkaction"
grep -q "implicit active:.*auth_admin_keep" "$work/pkaction" || fail "pkaction: defaults"

cp /proc/ioports "$work/ioports"
chmod 644 "$work/ioports"
for answer in granted:nobody refused:daemon; do
    user=${answer#*:}
    echo "== as $user"
    runuser -u "$user" -- env CARDSETUP_EXPECTED_IOPORTS="$work/ioports" \
        CARDSETUP_POLKIT_ANSWER="${answer%%:*}" QT_QPA_PLATFORM=offscreen HOME="$work" \
        "$build/tst_rootioports" realPolkit 2>&1 | tee "$work/out"
    grep -q "^PASS   : TestRootIoPorts::realPolkit()" "$work/out" || fail "as $user"
done
echo "PASS"
