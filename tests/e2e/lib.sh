# Shared steps of the end-to-end tests: a private X server, the program, a real pointer.
# Usage in a test: source "$(dirname "$0")/lib.sh"; e2e_start "$1"; ...; e2e_finish
# E2E_SCREEN sets the screen (default 1280x1024); E2E_WM=openbox or fluxbox runs a window
# manager, E2E_WM=mutter or kwin runs headless Mutter or KWin with XWayland instead of Xvfb
# (KWin by hand only: it needs a copy of its binary, E2E_KWIN, and a decoration); otherwise the X
# server is bare and windows have no frames. E2E_MONITORS=2 puts two such screens side by
# side as two monitors of one X screen (Xephyr with Xinerama on a host Xvfb).
set -u

E2E_SHOTS=${E2E_SHOTS:-${PWD}/e2e-shots}
mkdir -p "$E2E_SHOTS"
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
E2E_SCREEN=${E2E_SCREEN:-1280x1024}
E2E_WM=${E2E_WM:-}

e2e_fail() {
    echo "FAIL: $*" >&2
    e2e_shot "failure" || true
    e2e_cleanup
    exit 1
}

e2e_cleanup() {
    [ -n "${E2E_APP_PID:-}" ] && kill "$E2E_APP_PID" 2>/dev/null
    # Helpers a test started for itself (E2E_EXTRA_PIDS), such as its own session bus.
    [ -n "${E2E_EXTRA_PIDS:-}" ] && kill $E2E_EXTRA_PIDS 2>/dev/null
    [ -n "${E2E_WM_PID:-}" ] && kill -CONT "$E2E_WM_PID" 2>/dev/null
    [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null
    # Mutter runs in its own session (its own process group, led by the bus).
    [ -n "${E2E_SESSION_PGID:-}" ] && kill -- "-$E2E_SESSION_PGID" 2>/dev/null
    [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    [ -n "${E2E_HOST_PID:-}" ] && kill "$E2E_HOST_PID" 2>/dev/null
    # What does not end when asked within a few seconds is ended for it: a test that has
    # passed must not wait for its helpers until the test's time runs out.
    local i
    for i in $(seq 1 50); do
        [ -z "$(jobs -pr)" ] && break
        sleep 0.1
    done
    [ -n "$(jobs -p)" ] && kill -KILL $(jobs -p) 2>/dev/null
    wait 2>/dev/null
    [ -n "${E2E_RUNTIME:-}" ] && rm -rf "$E2E_RUNTIME"
    return 0
}

# Starts headless Mutter with XWayland in a session bus of its own; sets DISPLAY to the X
# display it names.
e2e_start_mutter() {
    local log="$E2E_SHOTS/$E2E_NAME-mutter.log" i d
    E2E_RUNTIME=$(mktemp -d)
    chmod 700 "$E2E_RUNTIME"
    XDG_RUNTIME_DIR=$E2E_RUNTIME setsid dbus-run-session -- mutter --headless \
        --virtual-monitor "$E2E_SCREEN" --wayland >"$log" 2>&1 &
    E2E_SESSION_PGID=$!
    for i in $(seq 1 150); do
        d=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -1)
        # XWayland lets in only who knows its key.
        XAUTHORITY=$(ls "$E2E_RUNTIME"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
        export XAUTHORITY
        [ -n "$d" ] && [ -n "$XAUTHORITY" ] && DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break
        d=
        sleep 0.1
    done
    [ -n "$d" ] || e2e_fail "mutter did not start (see $E2E_NAME-mutter.log)"
    export DISPLAY=$d
    # The program is an X11 client here, as on a desktop session's XWayland.
    unset WAYLAND_DISPLAY
}

# Starts KWin on a virtual output with XWayland in a session bus of its own; sets DISPLAY
# and XAUTHORITY to what KWin gives the programs it starts. KWin carries a file capability
# that a container may refuse to run: a copy of it without one (E2E_KWIN) runs.
e2e_start_kwin() {
    local log="$E2E_SHOTS/$E2E_NAME-kwin.log" env i
    E2E_RUNTIME=$(mktemp -d)
    chmod 700 "$E2E_RUNTIME"
    env="$E2E_RUNTIME/display"
    XDG_RUNTIME_DIR=$E2E_RUNTIME setsid dbus-run-session -- "${E2E_KWIN:-kwin_wayland}" \
        --virtual --xwayland --width "${E2E_SCREEN%x*}" --height "${E2E_SCREEN#*x}" \
        --exit-with-session "sh -c 'echo \$DISPLAY \$XAUTHORITY >$env.new; mv $env.new $env; exec sleep 86400'" \
        >"$log" 2>&1 &
    E2E_SESSION_PGID=$!
    for i in $(seq 1 200); do
        [ -s "$env" ] && break
        sleep 0.1
    done
    [ -s "$env" ] || e2e_fail "kwin did not start (see $E2E_NAME-kwin.log)"
    read -r DISPLAY XAUTHORITY <"$env"
    export DISPLAY XAUTHORITY
    unset WAYLAND_DISPLAY
}

# Starts an X server on a free display with the given options; sets DISPLAY and the pid.
e2e_start_x() {
    local numfile i
    numfile=$(mktemp)
    "$@" -displayfd 3 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
    E2E_X_PID=$!
    for i in $(seq 1 100); do
        [ -s "$numfile" ] && break
        sleep 0.1
    done
    [ -s "$numfile" ] || e2e_fail "$1 did not start"
    export DISPLAY=":$(head -1 "$numfile")"
    rm -f "$numfile"
    xdpyinfo >/dev/null 2>&1 || e2e_fail "$1 did not answer on $DISPLAY"
}

# Starts Xvfb on a free display, the window manager if asked for, and the test's own
# preparations (e2e_before_app, with the display known).
e2e_start_server() {
    # The server picks a free display itself and names it, so tests running side by side
    # never share one. -noreset: a server resets when its last client leaves, and refuses
    # connections meanwhile; the window manager, started right after, met one.
    local i
    if [ "$E2E_WM" = mutter ]; then
        e2e_start_mutter
    elif [ "$E2E_WM" = kwin ]; then
        e2e_start_kwin
    elif [ "${E2E_MONITORS:-1}" = 2 ]; then
        local w=${E2E_SCREEN%x*} h=${E2E_SCREEN#*x}
        e2e_start_x Xvfb -screen 0 "$((2 * w))x${h}x24"
        E2E_HOST_PID=$E2E_X_PID
        e2e_start_x Xephyr -screen "$E2E_SCREEN" -screen "$E2E_SCREEN" +xinerama
        E2E_XVFB_PID=$E2E_X_PID
    else
        e2e_start_x Xvfb -screen 0 "${E2E_SCREEN}x24"
        E2E_XVFB_PID=$E2E_X_PID
    fi
    if [ "$E2E_WM" = openbox ] || [ "$E2E_WM" = fluxbox ]; then
        if [ "$E2E_WM" = openbox ]; then
            openbox --sm-disable >"$E2E_SHOTS/$E2E_NAME-openbox.log" 2>&1 &
        else
            # Its settings in a home of its own, without the toolbar and the slit.
            E2E_RUNTIME=$(mktemp -d)
            mkdir -p "$E2E_RUNTIME/.fluxbox"
            printf 'session.screen0.toolbar.visible: false\nsession.screen0.slit.autoHide: true\n' \
                >"$E2E_RUNTIME/.fluxbox/init"
            HOME=$E2E_RUNTIME fluxbox >"$E2E_SHOTS/$E2E_NAME-fluxbox.log" 2>&1 &
        fi
        E2E_WM_PID=$!
        for i in $(seq 1 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
            e2e_fail "$E2E_WM did not start"
    fi
    if declare -F e2e_before_app >/dev/null; then e2e_before_app; fi
    return 0
}

# Starts the X server and the program given as $1. Now and then the program cannot
# reach a server that has just answered xdpyinfo; then both start again.
e2e_start() {
    local bin=$1 attempt i
    trap e2e_cleanup EXIT
    for attempt in 1 2 3; do
        e2e_start_server
        unset QT_QPA_PLATFORM
        export QT_QPA_PLATFORM=xcb
        "$bin" >"$E2E_SHOTS/$E2E_NAME.log" 2>&1 &
        E2E_APP_PID=$!
        for i in $(seq 1 100); do
            [ -n "$(xdotool search --pid "$E2E_APP_PID" 2>/dev/null | head -1)" ] && return 0
            kill -0 "$E2E_APP_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$E2E_APP_PID" 2>/dev/null && return 0
        grep -q "could not connect to display" "$E2E_SHOTS/$E2E_NAME.log" ||
            e2e_fail "the program ended at once (see $E2E_NAME.log)"
        echo "the program could not reach $DISPLAY; starting again" >&2
        E2E_APP_PID=
        e2e_cleanup
        E2E_XVFB_PID= E2E_WM_PID= E2E_EXTRA_PIDS= E2E_SESSION_PGID= E2E_HOST_PID= E2E_RUNTIME=
    done
    e2e_fail "the program could not reach any X server"
}

# Waits until a visible window with exactly this title exists; prints its id.
e2e_wait_window() {
    local title=$1 timeout=${2:-15} id i
    for i in $(seq 1 $((timeout * 10))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Succeeds when no visible window with this title exists (waits a little for it to go).
e2e_window_gone() {
    local title=$1 i
    for i in $(seq 1 30); do
        [ -z "$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}

# The Help window opens by itself over the middle of the main window: waits for it and
# puts it away with Escape.
e2e_close_help() {
    local help
    help=$(e2e_wait_window "Help") || e2e_fail "the Help window did not open by itself"
    e2e_escape_help "$help"
}

# Hides the shown Help window with Escape. A key sent to a window (XSendEvent) can stay
# queued in Qt and reach the next window that takes the focus, a popup among them; it is
# pressed as a keyboard does instead. The optional second argument leads the failure.
e2e_escape_help() {
    local help=$1 context=${2:-}
    xdotool windowfocus --sync "$help" 2>/dev/null || true
    xdotool key Escape
    e2e_window_gone "Help" || e2e_fail "${context}Escape did not hide the Help window"
}

# Chooses a command of the main window's menu with the keyboard: Alt with the menu's
# letter, then the item's letter.
e2e_menu_command() {
    local main=$1 menu=$2 item=$3
    xdotool windowactivate --sync "$main" 2>/dev/null ||
        xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key --clearmodifiers "alt+$menu"
    sleep 0.5
    xdotool key "$item"
}

e2e_shot() {
    import -window root "$E2E_SHOTS/${E2E_NAME}-$1.png" 2>/dev/null
}

# Moves the real pointer in small steps, so the program sees it cross what lies between.
e2e_move() {
    local x=$1 y=$2
    xdotool mousemove --sync "$x" "$y" 2>/dev/null || xdotool mousemove "$x" "$y"
    sleep 0.3
}

e2e_click() {
    xdotool click 1
    sleep 0.3
}

# Geometry of a window's client area on the screen: sets WX WY WW WH. (xdotool counts a
# window manager's title bar twice.)
e2e_geometry() {
    eval "$(xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ {print "WX=" $2+0}
        /Absolute upper-left Y/ {print "WY=" $2+0}
        /^ *Width/ {print "WW=" $2+0}
        /^ *Height/ {print "WH=" $2+0}')"
}

# The colour of one pixel of the screen now as "r g b".
e2e_screen_pixel() {
    import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[()]' 'NR==2 {gsub(/,/, " ", $2); print $2}' | awk '{print $1+0, $2+0, $3+0}'
}

# Waits until the pixel at x y is white (want=white) or is not (want=other), by default
# for up to 50 looks.
e2e_wait_pixel() {
    local x=$1 y=$2 want=$3 looks=${4:-50} i p
    for i in $(seq 1 "$looks"); do
        p=$(e2e_screen_pixel "$x" "$y")
        if [ "$want" = white ]; then [ "$p" = "255 255 255" ] && return 0
        else [ -n "$p" ] && [ "$p" != "255 255 255" ] && return 0; fi
        sleep 0.1
    done
    return 1
}

# The window manager's frame around a window: sets FL FR FT FB (all 0 without one).
e2e_frame() {
    FL=0 FR=0 FT=0 FB=0
    local v
    v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$v" ] && IFS=, read -r FL FR FT FB <<<"$v"
    return 0
}

# Waits for the program to end; fails unless it ends with status 0.
e2e_expect_exit0() {
    local i
    for i in $(seq 1 50); do
        if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            wait "$E2E_APP_PID"
            local rc=$?
            E2E_APP_PID=
            [ "$rc" -eq 0 ] || e2e_fail "program ended with status $rc"
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "program did not end"
}

e2e_finish() {
    e2e_cleanup
    echo "PASS: $E2E_NAME (screenshots in $E2E_SHOTS)"
    exit 0
}

# The colour of one pixel of a screenshot as "r g b".
e2e_pixel() {
    convert "$E2E_SHOTS/${E2E_NAME}-$1.png" -crop "1x1+$2+$3" +repage \
        -format "%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]" info:- 2>/dev/null
}

# Finds the photograph in a screenshot of the main window: sets BX BY, the screen place of
# its top-left corner, from the first non-white pixels below the header and right of the
# window's left edge. The window's client area starts at left,top (by default a maximised
# window's under a title bar: 0,19).
e2e_find_board() {
    local shot="$E2E_SHOTS/${E2E_NAME}-$1.png" cx=$2 cy=$3 left=${4:-0} top=$((${5:-19} + 61))
    BY=$(convert "$shot" -crop "1x$((cy - top))+${cx}+${top}" +repage txt:- 2>/dev/null |
        awk -F'[,: ]+' -v top="$top" 'NR>1 && $0 !~ /#FFFFFF/ {print $2 + top; exit}')
    [ -n "$BY" ] || return 1
    BX=$(convert "$shot" -crop "$((cx - left))x1+${left}+$((BY + 200))" +repage txt:- 2>/dev/null |
        awk -F'[,: ]+' -v left="$left" 'NR>1 && $0 !~ /#FFFFFF/ {print $1 + left; exit}')
    [ -n "$BX" ] && [ -n "$BY" ]
}

# Glides the real pointer from x0,y0 to x1,y1 at v pixels a second, a step every 8 ms, in
# one xdotool run (XTEST motion). With a sixth argument below 1, stops that far along.
e2e_glide() {
    local args steps start elapsed
    args=$(awk -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" -v v="$5" -v part="${6:-1}" 'BEGIN {
        x1 = x0 + (x1 - x0) * part; y1 = y0 + (y1 - y0) * part
        d = sqrt((x1 - x0) ^ 2 + (y1 - y0) ^ 2); n = int(d / (v * 0.008)) + 1
        for (i = 1; i <= n; i++)
            printf "mousemove %d %d sleep 0.008 ", x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n }')
    steps=$(grep -o mousemove <<<"$args" | wc -l)
    start=$(date +%s%N)
    # Ahead of other work on a busy machine: a hand that stalls has stopped.
    # shellcheck disable=SC2086
    nice -n -10 xdotool $args 2>/dev/null || xdotool $args
    # Late when the moves took half as long again as their pace, and a tenth of a second
    # more: the machine was busy elsewhere, and the program saw a hand that stalled.
    elapsed=$((($(date +%s%N) - start) / 1000000))
    E2E_GLIDE_LATE=0
    [ "$elapsed" -gt $((steps * 12 + 100)) ] && E2E_GLIDE_LATE=1
    return 0
}

# True when the pixel is the open jumper's grey body, false for the closed maroon one.
e2e_is_open_jumper() {
    case "$1" in
    "128 128 128") return 0 ;;
    "128 0 0") return 1 ;;
    *) e2e_fail "not a jumper body colour: $1" ;;
    esac
}
