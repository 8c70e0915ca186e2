#!/usr/bin/env bash
# Settings Summary: set 2E8 and IRQ 5 in the popups, open the summary from the File menu
# beside the photograph, copy it and read the clipboard, check that Return writes nothing,
# save the sheet as PDF and read its text back.
source "$(dirname "$0")/lib.sh"

e2e_start "$1"
main=$(e2e_wait_window "Setup") || e2e_fail "the main window did not appear"
e2e_close_help
e2e_geometry "$main"
e2e_shot "board"
e2e_find_board "board" $((WX + WW / 2)) $((WY + WH / 2)) || e2e_fail "photograph not found"

# The base address popup from the Settings menu; its edit takes the keyboard.
# "b" is also Com B 422's letter: the first entry is Base Address.
e2e_menu_command "$main" s Return
e2e_wait_window "Base Address" 5 >/dev/null || e2e_fail "the Base Address popup did not open"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 "2E8"
sleep 0.2

e2e_menu_command "$main" s i
irq=$(e2e_wait_window "IRQ Level" 5) || e2e_fail "the IRQ Level popup did not open"
sleep 0.3
# Into the list's text (left part of the list at 96, 77 in the panel), then from "None":
# IRQ3, IRQ4, IRQ5.
e2e_geometry "$irq"
e2e_move $((WX + 120)) $((WY + 87))
e2e_click
xdotool key Down Down Down
sleep 0.2

e2e_menu_command "$main" f u
summary=$(e2e_wait_window "Settings Summary" 5) || e2e_fail "the summary did not open"
sleep 0.3
e2e_shot "summary"

# Over none of the photograph's circles (their places in its 400 x 400 area).
e2e_geometry "$summary"
e2e_frame "$summary"
SL=$((WX - FL)) ST=$((WY - FT)) SR=$((WX + WW + FR)) SB=$((WY + WH + FB))
for c in "118 251 32 55" "56 204 28 57" "99 122 15 31" "246 84 19 25" "288 109 25 16" \
    "366 124 17 24" "279 283 26 17" "228 279 25 15" "359 286 16 25" "115 121 15 32" \
    "58 130 27 63"; do
    read -r cx cy cw ch <<<"$c"
    cl=$((BX + cx)) ct=$((BY + cy))
    if [ $cl -lt $SR ] && [ $((cl + cw)) -gt $SL ] && [ $ct -lt $SB ] && [ $((ct + ch)) -gt $ST ]; then
        e2e_fail "the summary ($SL,$ST)-($SR,$SB) covers the circle at $cl,$ct"
    fi
done
xdotool windowactivate --sync "$summary" 2>/dev/null || xdotool windowfocus --sync "$summary"
xdotool key alt+c
sleep 0.3
clip=$(xclip -o -selection clipboard 2>/dev/null) || e2e_fail "the clipboard is empty"
grep -qF "1. Base Address: 2E0 (I/O 2E0-2FF); jumpers: A 5 removed, A 6 removed, A 7 removed, A 8 installed, A 9 removed" <<<"$clip" ||
    e2e_fail "the copied summary lacks the address row: $clip"
grep -qF "2. IRQ Level: IRQ5; jumpers: 5 installed;" <<<"$clip" ||
    e2e_fail "the copied summary lacks the IRQ row: $clip"
grep -qE "^I/O 2E0-2FF: (free|in use by .+|possibly in use by .+|assigned by the firmware to .+|unknown \(.+\))$" <<<"$clip" ||
    e2e_fail "the copied summary lacks the window's verdict: $clip"
grep -qE "^IRQ 5: (free|in use by .+|possibly in use by .+|assigned by the firmware to .+|unknown \(.+\))$" <<<"$clip" ||
    e2e_fail "the copied summary lacks the IRQ's verdict: $clip"

# Return presses nothing, wherever the focus is: no file or printer is asked for.
for i in 1 2 3 4 5; do
    xdotool key Return
    sleep 0.3
    for title in "Save as PDF" "Print"; do
        xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 &&
            e2e_fail "Return opened '$title'"
    done
    xdotool key Tab
done

# Save as PDF: the file dialog takes the path typed into its name field.
pdf=$(mktemp -d)/sheet.pdf
xdotool windowactivate --sync "$summary" 2>/dev/null || xdotool windowfocus --sync "$summary"
xdotool key alt+d
dialog=$(e2e_wait_window "Save as PDF" 5) || e2e_fail "Alt+D did not ask for a file"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 "$pdf"
xdotool key Return
for i in $(seq 1 50); do
    [ -s "$pdf" ] && break
    sleep 0.1
done
[ -s "$pdf" ] || e2e_fail "no PDF was written"
text=$(pdftotext -layout "$pdf" - 2>/dev/null) || e2e_fail "pdftotext could not read the PDF"
for want in "KV-DUO-A settings" "Base Address" "2E0 (I/O 2E0-2FF)" "IRQ5" \
    "Resource check on $(hostname)" "I/O 2E0-2FF:" "IRQ 5:" "COM4" "A 8 installed" \
    "A 9 removed" "What the check could not see" "caps are not your settings"; do
    grep -qF "$want" <<<"$text" || e2e_fail "the PDF's text lacks '$want': $text"
done
cp "$pdf" "$E2E_SHOTS/$E2E_NAME-sheet.pdf"
rm -rf "$(dirname "$pdf")"
e2e_finish
