#!/usr/bin/env bash
# Settings files from a terminal, with no window system at all, as root and as an
# unprivileged user: the summary's text, its sheet as PDF, the resource check of the
# file's address and IRQ, and the bad files and arguments. Arguments: the program, a
# settings file (2E0, IRQ5).
set -euo pipefail
program=$1
fixture=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# No display, and a window system that cannot start: none of this may need one.
run() { timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"; }
users=(root)
if [ "$(id -u)" -eq 0 ]; then
    users+=(nobody)
else
    echo "not root: the unprivileged user's part is left out"
fi
as() { if [ "$1" = root ]; then shift; run "$@"; else shift; run runuser -u nobody -- "$@"; fi; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
file="$work/card.cardsetup"
cp "$fixture" "$file"
chmod 644 "$file"

expect() { # user expected-status expected-text command...
    local user=$1 want=$2 text=$3 status=0 out
    shift 3
    out=$(as "$user" "$@" 2>&1) || status=$?
    [ "$status" -eq "$want" ] || fail "$user: $* exited $status, not $want: $out"
    grep -qF -- "$text" <<<"$out" || fail "$user: $* printed no '$text': $out"
}

rows=$(cat <<'ROWS'
KV-DUO-A settings
1. Base Address: 2E0 (I/O 2E0-2FF); jumpers: A 5 removed, A 6 removed, A 7 removed, A 8 installed, A 9 removed
2. IRQ Level: IRQ5; jumpers: 5 installed; 3, 4, 6, 7, 9, 10, 11, 12, 14, 15 removed
3. Com A 485: 485 Transmit Enable; jumpers: 485 installed
ROWS
)
# Only the command that root would run names the resources as each was given.
hint='^  root can read it: sudo card-setup --check-resources '
for user in "${users[@]}"; do
    out=$(as "$user" "$program" --summary "$file") || fail "$user: --summary exited $?"
    [ "$(head -4 <<<"$out")" = "$rows" ] || fail "$user: --summary printed: $out"
    grep -qx "Resource check on $(hostname)" <<<"$out" || fail "$user: no resource check: $out"
    grep -qE "^I/O 2E0-2FF: (free|in use by .+|unknown \(.+\))$" <<<"$out" ||
        fail "$user: no verdict on the I/O window: $out"

    pdf="$work/$user/sheet.pdf"
    mkdir -p "$work/$user"
    chmod 777 "$work/$user"
    as "$user" "$program" --summary "$file" --pdf "$pdf" >/dev/null ||
        fail "$user: --summary --pdf exited $?"
    text=$(pdftotext -layout "$pdf" -) || fail "$user: the PDF cannot be read"
    for want in "KV-DUO-A settings" "2E0 (I/O 2E0-2FF)" "IRQ5" "Resource check on"; do
        grep -qF "$want" <<<"$text" || fail "$user: the PDF's text lacks '$want': $text"
    done
    expect "$user" 4 "Cannot write $work/nowhere/sheet.pdf" \
        "$program" --summary "$file" --pdf "$work/nowhere/sheet.pdf"

    # The file's check is the check of its address and IRQ.
    status=0
    by_file=$(as "$user" "$program" --check-resources --settings "$file" 2>&1) || status=$?
    by_hand_status=0
    by_hand=$(as "$user" "$program" --check-resources --address 2E0 --irq 5 2>&1) ||
        by_hand_status=$?
    [ "$status" -eq "$by_hand_status" ] &&
        [ "$(grep -v "$hint" <<<"$by_file")" = "$(grep -v "$hint" <<<"$by_hand")" ] ||
        fail "$user: --settings gave $status '$by_file', the same by hand $by_hand_status '$by_hand'"
    if grep -q "$hint" <<<"$by_hand"; then
        grep -qx "${hint:1}--settings $file" <<<"$by_file" ||
            fail "$user: no command for root with --settings: $by_file"
    fi
done

# A file that sets no level to check: its address's check, and one line that says why.
sed 's/"IRQ5"/"None"/' "$file" >"$work/irqnone.cardsetup"
sed 's/"IRQ5"/null/' "$file" >"$work/noirq.cardsetup"
chmod 644 "$work"/*.cardsetup
for user in "${users[@]}"; do
    by_hand_status=0
    by_hand=$(as "$user" "$program" --check-resources --address 2E0 2>&1) || by_hand_status=$?
    for case in "irqnone:IRQ None: the card generates no interrupts" \
        "noirq:Not checked: the IRQ level is not chosen yet"; do
        status=0
        out=$(as "$user" "$program" --check-resources --settings "$work/${case%%:*}.cardsetup" 2>&1) ||
            status=$?
        [ "$status" -eq "$by_hand_status" ] &&
            [ "$(grep -v "$hint" <<<"$out")" = "$(grep -v "$hint" <<<"$by_hand")"$'\n'"${case#*:}" ] ||
            fail "$user: ${case%%:*} gave $status '$out', by hand $by_hand_status '$by_hand'"
    done
done

# Bad files and arguments: 2 with a message naming the file.
printf 'baseAddress=2E0\n' >"$work/notjson.cardsetup"
sed 's/"2E0"/null/' "$file" >"$work/noaddress.cardsetup"
sed 's/"IRQ5"/"IRQ2"/' "$file" >"$work/irq2.cardsetup"
mkfifo "$work/fifo.cardsetup"
chmod 644 "$work"/*.cardsetup
for user in "${users[@]}"; do
    expect "$user" 2 "Cannot open the settings in $work/notjson.cardsetup: it is not JSON" \
        "$program" --summary "$work/notjson.cardsetup"
    expect "$user" 2 "\"irq\" is \"IRQ2\", which is not a level the card has a jumper for" \
        "$program" --check-resources --settings "$work/irq2.cardsetup"
    expect "$user" 2 "holds no base address" \
        "$program" --check-resources --settings "$work/noaddress.cardsetup"
    # Refused without being opened: a reader would wait for a writer forever.
    expect "$user" 2 "$work/fifo.cardsetup: it is not a regular file" \
        "$program" --summary "$work/fifo.cardsetup"
    expect "$user" 2 "/dev/zero: it is not a regular file" "$program" --summary /dev/zero
    expect "$user" 2 "--pdf belongs to --summary" "$program" --pdf "$work/x.pdf"
    expect "$user" 2 "leave out --address and --irq" \
        "$program" --check-resources --settings "$file" --irq 5
done
# A file name that is not UTF-8 (Latin-1's e-acute): read and written under exactly the name
# given, in a UTF-8 locale and in the C locale.
latin=$(printf 'caf\xe9')
cp "$file" "$work/$latin.cardsetup"
for locale in C.UTF-8 C; do
    rm -f "$work/$latin.pdf"
    LC_ALL=$locale run "$program" --summary "$work/$latin.cardsetup" --pdf "$work/$latin.pdf" ||
        fail "LC_ALL=$locale: --summary --pdf with a Latin-1 name exited $?"
    [ -s "$work/$latin.pdf" ] || fail "LC_ALL=$locale: no PDF under the Latin-1 name: $(ls "$work")"
    LC_ALL=$locale run "$program" --check-resources --settings "$work/$latin.cardsetup" >/dev/null ||
        [ $? -ne 2 ] || fail "LC_ALL=$locale: --settings with a Latin-1 name was refused"
done
echo "PASS (${users[*]})"
