#!/bin/sh
# What a run tells its user about the display, the sound device and a signal
# that stops it, through the real program: one line of its own, none of the
# libraries' (SDL, libwayland, alsa-lib), nothing extra where the device is
# there or --headless was asked for. The cases that need a display run under
# Xvfb; without it they are skipped and the rest still run.
#
#   messages.sh PROGRAM WORKDIR   (exit 77: the display's cases skipped)
set -u

inside=false
if [ "${1:-}" = "--inside" ]; then
    inside=true
    shift
fi
program=$1
work=$2
. "$(dirname "$0")/checks.sh"

no_display="-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy"

# One case: NAME ENVIRONMENT OPTIONS SIGNAL STATUS LINE [FORBIDDEN]
#   OPTIONS -: none; SIGNAL -: the run ends by itself (its keys), else the
#   signal once the start prompt is out (the run then waits for the start
#   key; headless, for its first answer); LINE -: no line of ours, the first
#   line is the program's title; LINE "first:TEXT": TEXT is stderr's first line.
#   A background job of a script starts with SIGINT ignored, and keeps it so;
#   --default-signal=INT gives it a terminal's foreground job's.
run_case() {
    name=$1 environment=$2 options=$3 signal=$4 want_status=$5 line=$6 forbidden=${7:-}
    [ "$options" = "-" ] && options=""
    err="$work/$(echo "$name" | tr -c 'a-zA-Z0-9\n' '_').err"
    rm -f "$work/state" "$err"
    if [ "$signal" = "-" ]; then
        # shellcheck disable=SC2086
        printf '2000\n1\n0\n1\n' | env $environment "$program" --clock 12:34:56 --keys "$work/keys" $options \
            >/dev/null 2>"$err"
        status=$?
    else
        # Standard input that never ends, so the run is still there to be stopped.
        rm -f "$work/fifo" && mkfifo "$work/fifo"
        # shellcheck disable=SC2086
        env $environment "$program" --clock 12:34:56 --state "$work/state" $options <"$work/fifo" \
            >/dev/null 2>"$err" &
        pid=$!
        exec 7>"$work/fifo"
        case "$options" in *--headless*) prompt='入力してください' ;; *) printf '2000\n1\n0\n0\n' >&7; prompt='開始するには' ;; esac
        wait_for_text "$err" "$prompt"
        sleep 0.3
        kill -s "$signal" "$pid"
        wait_for_exit "$pid"
        exec 7>&-
        [ -s "$work/state" ] || fail "$name: no state file saved"
    fi
    [ "$status" -eq "$want_status" ] || fail "$name: status $status, not $want_status"
    case "$line" in
    -) head -n 1 "$err" | grep -q '^FEVERGRID' || fail "$name: first line \"$(head -n 1 "$err")\"" ;;
    first:*) [ "$(head -n 1 "$err")" = "${line#first:}" ] || fail "$name: first line \"$(head -n 1 "$err")\"" ;;
    *) grep -qxF "$line" "$err" || fail "$name: no line \"$line\"" ;;
    esac
    for word in $forbidden; do
        ! grep -qF "$word" "$err" || fail "$name: \"$word\" in: $(grep -F "$word" "$err" | head -n 2)"
    done
}

cases() {
    while IFS='|' read -r name environment options signal status line forbidden; do
        [ -n "$name" ] && run_case "$name" "$environment" "$options" "$signal" "$status" "$line" "$forbidden"
    done
}

if $inside; then
    cases <<EOF
no sound device|SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null|-|-|255|straight_sim: no sound device: the run is silent|ALSA SDL headless
a display and a sound device|SDL_AUDIODRIVER=dummy|-|-|255|-|silent headless SDL
SIGTERM to a window run|SDL_AUDIODRIVER=dummy|-|TERM|143|straight_sim: terminated (SIGTERM): program stopped|closed
SIGINT to a window run|--default-signal=INT SDL_AUDIODRIVER=dummy|-|INT|130|straight_sim: interrupted (SIGINT): program stopped|closed
EOF
    [ $failures -eq 0 ] || exit 1
    exit 0
fi

mkdir -p "$work" && rm -f "$work"/*
printf 'RETURN @20:ESC RETURN\n' >"$work/keys"
cases <<EOF
no display|$no_display|-|-|255|first:straight_sim: no display: running headless (--screenshot FILE saves a picture of the end)|XDG_RUNTIME_DIR SDL
no display, a screenshot asked for|$no_display|--screenshot $work/end.png|-|255|first:straight_sim: no display: running headless (the picture of the end goes to $work/end.png)|XDG_RUNTIME_DIR SDL
--headless with no display|$no_display|--headless|-|255|-|display headless SDL
SIGTERM to a headless run waiting for an answer|$no_display|--headless|TERM|143|straight_sim: terminated (SIGTERM): program stopped|行動制限をしない人の割合
EOF
if [ $failures -ne 0 ]; then
    echo "$failures failure(s); files in $work"
    exit 1
fi
for tool in xvfb-run Xvfb; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "runs with no display: ok; skipped the display's cases: $tool is not installed"
        exit 77
    fi
done
if ! xvfb-run -a -s "-screen 0 640x480x24" sh "$0" --inside "$program" "$work"; then
    echo "failures; files in $work"
    exit 1
fi
echo "display, sound and signal messages: ok"
