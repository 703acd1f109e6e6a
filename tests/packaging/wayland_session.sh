# WaylandWindowComesUp WORK PROGRAM ARGS... fails (exit 1) unless PROGRAM, started with ARGS
# on Qt's Wayland platform in a headless weston, opens its window: a top-level surface that
# the compositor configures and the program draws into. The program is then stopped; it must
# still be running by then. Sourced, after payload_checks.sh, not run.

WaylandWindowComesUp() {
    local work=$1; shift
    local runtime=$work/wayland-runtime
    mkdir -p "$runtime" "$work/wayland-home"
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime weston --no-config --backend=headless-backend.so --socket=ramure-test \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    local weston=$!
    # Each wait below is bounded, generously for a loaded machine; none is a measure of speed.
    local tries=0
    until [ -S "$runtime/ramure-test" ]; do
        if ! kill -0 "$weston" 2>/dev/null || [ $((tries += 1)) -gt 600 ]; then
            cat "$work/weston.log" >&2
            Fail "weston gives no Wayland socket"
        fi
        sleep 0.1
    done
    # The client's side of the protocol, on standard error, tells when the window is up.
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=ramure-test QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=client HOME="$work/wayland-home" XDG_CONFIG_HOME="$work/wayland-home/config" \
        XDG_DATA_HOME="$work/wayland-home/data" "$@" >"$work/wayland-client.log" 2>&1 &
    local program=$!
    local shown=0
    tries=0
    while kill -0 "$program" 2>/dev/null && [ $((tries += 1)) -le 600 ]; do
        # The compositor configured the top level, and a buffer was committed after that.
        if grep -q 'xdg_toplevel@[0-9]*\.configure(' "$work/wayland-client.log" \
            && sed -n '/xdg_toplevel@[0-9]*\.configure(/,$p' "$work/wayland-client.log" | grep -q 'wl_surface@[0-9]*\.commit()'; then
            shown=1
            break
        fi
        sleep 0.1
    done
    local status=0
    if kill -0 "$program" 2>/dev/null; then
        kill -TERM "$program"
        wait "$program" || true
    else
        wait "$program" || status=$?
    fi
    kill -TERM "$weston"
    wait "$weston" || true
    if [ "$shown" = 0 ]; then
        grep -v '^\[' "$work/wayland-client.log" >&2 || true
        [ "$status" = 0 ] && Fail "$1 opened no window under Wayland"
        Fail "$1 ended with status $status under Wayland, before its window came up"
    fi
}
