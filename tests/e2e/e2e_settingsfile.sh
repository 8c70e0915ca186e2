#!/usr/bin/env bash
# Settings files on the desktop: the program installed into a scratch prefix with its MIME
# data; xdg-open of a settings file (what a double-click does) starts it with the file's
# settings drawn in the popups; a changed address saved with Save As opens again, from
# the desktop, to the same drawn jumpers; a popup only looked at changes nothing, so Exit
# asks nothing. E2E_BUILD_DIR: the build folder to install.
source "$(dirname "$0")/lib.sh"
fixture="$(cd "$(dirname "$0")/.." && pwd)/data/kv-duo-a-2e0.cardsetup"
trap e2e_cleanup EXIT

scratch=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$scratch"' EXIT
cmake --install "${E2E_BUILD_DIR:?}" --prefix "$scratch/usr" >"$E2E_SHOTS/$E2E_NAME-install.log" 2>&1 ||
    e2e_fail "the program could not be installed into $scratch (see $E2E_NAME-install.log)"
mkdir -p "$scratch/home/.config" "$scratch/home/.local/share"
export XDG_DATA_DIRS="$scratch/usr/share:/usr/share" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_DATA_HOME="$scratch/home/.local/share" PATH="$scratch/usr/bin:$PATH"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
update-mime-database "$scratch/usr/share/mime" || e2e_fail "update-mime-database"
update-desktop-database "$scratch/usr/share/applications" || e2e_fail "update-desktop-database"
file="$scratch/card.cardsetup"
cp "$fixture" "$file"
type=$(xdg-mime query filetype "$file")
[ "$type" = application/x-cardsetup-settings ] || e2e_fail "the desktop takes the file for $type"
app=$(xdg-mime query default application/x-cardsetup-settings)
[ "$app" = io.github.cardsetup.CardSetup.desktop ] || e2e_fail "the desktop opens it with '$app'"

# Opens a file as a double-click does; waits for the program's window, sets main.
desktop_open() {
    local i
    QT_QPA_PLATFORM=xcb xdg-open "$1" >>"$E2E_SHOTS/$E2E_NAME.log" 2>&1 &
    E2E_EXTRA_PIDS="${E2E_EXTRA_PIDS:-} $!"
    # The title names the file.
    main=$(e2e_wait_window "$(basename "$1") — Setup" 20) ||
        e2e_fail "xdg-open $1 opened no window titled after the file"
    E2E_APP_PID=$(xdotool getwindowpid "$main")
    [ "$(readlink "/proc/$E2E_APP_PID/exe")" = "$scratch/usr/bin/card-setup" ] ||
        e2e_fail "the window is not the installed program's"
    e2e_close_help
}

# The address jumpers A 5 to A 9 in the Base Address popup, as O (open) and C (closed).
address_jumpers() {
    local popup n p out=
    e2e_menu_command "$main" s Return
    popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "the Base Address popup did not open"
    sleep 0.5
    e2e_geometry "$popup"
    e2e_shot "$1-base"
    for n in 5 6 7 8 9; do
        p=$(e2e_pixel "$1-base" $((WX + 33)) $((WY + 17 * (n - 4) + 3)))
        if e2e_is_open_jumper "$p"; then out+=O; else out+=C; fi
    done
    echo "$out"
}

# The IRQ jumpers from the top of the column (9, 10, 11, 12, 14, 15, 7, 6, 5, 4, 3).
irq_jumpers() {
    local popup top p out=
    e2e_menu_command "$main" s i
    popup=$(e2e_wait_window "IRQ Level" 5) || e2e_fail "the IRQ Level popup did not open"
    sleep 0.5
    e2e_geometry "$popup"
    e2e_shot "$1-irq"
    for top in 8 26 44 62 80 98 116 134 152 170 188; do
        p=$(e2e_pixel "$1-irq" $((WX + 49)) $((WY + top + 3)))
        if e2e_is_open_jumper "$p"; then out+=O; else out+=C; fi
    done
    echo "$out"
}

e2e_start_server
desktop_open "$file"
# 2E0: A 5, A 6, A 7 and A 9 open, A 8 closed; IRQ5: the jumper beside 5 closed.
got=$(address_jumpers opened)
[ "$got" = OOOCO ] || e2e_fail "the file's 2E0 is drawn as $got"
got=$(irq_jumpers opened)
[ "$got" = OOOOOOOOCOO ] || e2e_fail "the file's IRQ5 is drawn as $got"

# Both popups stay pinned; the IRQ menu entry closes its own. Then 3A0 into the address
# popup's edit.
e2e_menu_command "$main" s i
e2e_window_gone "IRQ Level" || e2e_fail "the IRQ Level popup did not close"
popup=$(e2e_wait_window "Base Address" 5) || e2e_fail "the Base Address popup closed"
e2e_geometry "$popup"
xdotool mousemove $((WX + 124)) $((WY + 62)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 "3A0"
sleep 0.3
# Changed and not saved: the title says so.
[ "$(xdotool getwindowname "$main")" = "card.cardsetup* — Setup" ] ||
    e2e_fail "the changed window is titled '$(xdotool getwindowname "$main")'"
saved="$scratch/saved.cardsetup"
e2e_menu_command "$main" f a
dialog=$(e2e_wait_window "Save Settings As" 5) || e2e_fail "Save Settings As asked for no file"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 "$saved"
xdotool key Return
for i in $(seq 1 50); do
    [ -s "$saved" ] && break
    sleep 0.1
done
[ -s "$saved" ] || e2e_fail "Save Settings As wrote no file"
e2e_wait_window "saved.cardsetup — Setup" 5 >/dev/null ||
    e2e_fail "after Save As the window is titled '$(xdotool getwindowname "$main")'"
cp "$saved" "$E2E_SHOTS/$E2E_NAME-saved.cardsetup"
grep -qx '    "baseAddress": "3A0",' "$saved" || e2e_fail "the saved file lacks 3A0: $(cat "$saved")"
diff <(grep -v baseAddress "$file") <(grep -v baseAddress "$saved") ||
    e2e_fail "Save As changed more than the address"

# Just saved: Exit asks nothing and the program ends (xdg-open started it, so its status
# is not this shell's to see).
e2e_menu_command "$main" f e
for i in $(seq 1 50); do
    kill -0 "$E2E_APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "Exit right after Save As did not end the program"
E2E_APP_PID=

desktop_open "$saved"
# 3A0: A 6 closed, the others open.
got=$(address_jumpers reopened)
[ "$got" = OCOOO ] || e2e_fail "the saved 3A0 is drawn as $got"
got=$(irq_jumpers reopened)
[ "$got" = OOOOOOOOCOO ] || e2e_fail "the saved IRQ5 is drawn as $got"

# The file leaves Com A's Term O unchosen. Its popup opened from the menu (the second
# of the four Term entries) and closed with Escape chooses nothing: Exit asks nothing.
e2e_menu_command "$main" s t
xdotool key t Return
e2e_wait_window "Com A / Term O" 5 >/dev/null || e2e_fail "the Com A / Term O popup did not open"
sleep 0.5
e2e_shot looked
xdotool key Escape
e2e_window_gone "Com A / Term O" || e2e_fail "Escape left the Com A / Term O popup open"
e2e_menu_command "$main" f e
for i in $(seq 1 50); do
    kill -0 "$E2E_APP_PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$E2E_APP_PID" 2>/dev/null; then
    e2e_shot asked
    e2e_fail "a popup only looked at made Exit ask about unsaved changes"
fi
E2E_APP_PID=
e2e_finish
