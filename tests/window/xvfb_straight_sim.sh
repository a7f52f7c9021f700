#!/bin/sh
# A real window under Xvfb. straight_sim runs in it with its answers on
# redirected standard input; xdotool presses the start key, lets a few steps
# go by, presses ESC and then the final key (SHIFT+A, status 65). While the
# program waits for the final key the screen is captured from outside; it
# must be exactly the picture of the program's own --screenshot at exit
# (frame, dots, chart lines, legend and status line where it puts them).
# Then the dialogue is typed in the window itself, with standard input a
# terminal (a pseudo-terminal from script(1)); and last the window is closed
# in the middle of a run.
#
#   xvfb_straight_sim.sh PROGRAM WORKDIR CLOSE_WINDOW_HELPER   (exit 77: skipped)
set -u

if [ "${1:-}" != "--inside" ]; then
    if [ ! -x "$3" ]; then
        echo "skipped: no close_window helper (libx11-dev missing)"
        exit 77
    fi
    for tool in xvfb-run xdotool import compare convert script; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
    mkdir -p "$2" && rm -f "$2"/*
    exec xvfb-run -a -s "-screen 0 640x480x24" sh "$0" --inside "$1" "$2" "$3"
fi

program=$2
work=$3
close_window=$4
. "$(dirname "$0")/checks.sh"

pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

# --- 1: the answers from redirected standard input, the keys in the window.
printf '2000\n5\n1\n1\n' | SDL_AUDIODRIVER=dummy "$program" --clock 12:34:56 --speed 20 \
    --screenshot "$work/own.png" >"$work/run1.out" 2>"$work/run1.err" &
pid=$!
timeout 20 xdotool search --sync --name '^straight_sim' >/dev/null || fail "no window"
# Once the start prompt is out the program waits for the key.
wait_for_text "$work/run1.err" '開始するには'
sleep 0.3
xdotool key space
sleep 1
xdotool key Escape
wait_for_text "$work/run1.err" 'どれかのキーを押すと終了します'
sleep 0.5
import -window root "$work/window.png"
xdotool key shift+a
wait_for_exit $pid
[ "$status" -eq 65 ] || fail "exit status $status, not 65 (the final key A)"

if [ -f "$work/own.png" ] && [ -f "$work/window.png" ]; then
    differ=$(compare -metric AE "$work/own.png" "$work/window.png" null: 2>&1)
    [ "$differ" = "0" ] || fail "the window and the screenshot differ in $differ pixels"
    # Not both blank: the frame is white, the chart lines blue, the field
    # has dots and the legend has text.
    [ "$(pixel "$work/window.png" 318 0)" = "srgb(255,255,255)" ] || fail "frame corner (318,0)"
    [ "$(pixel "$work/window.png" 639 321)" = "srgb(255,255,255)" ] || fail "frame corner (639,321)"
    line=$(pixel "$work/window.png" 0 416)
    [ "$line" != "srgb(0,0,0)" ] && [ "$line" = "$(pixel "$work/window.png" 639 456)" ] || fail "chart lines"
    dots=$(convert "$work/window.png" -crop 318x318+320+2 -format '%[fx:mean>0]' info:)
    [ "$dots" = "1" ] || fail "no dots in the field"
    legend=$(convert "$work/window.png" -crop 300x144+0+0 -format '%[fx:mean>0]' info:)
    [ "$legend" = "1" ] || fail "no legend"
else
    fail "no screenshot or capture"
fi

# --- 2: the dialogue typed in the window (standard input a terminal).
SDL_AUDIODRIVER=dummy script -qec "'$program' --clock 12:34:56 --speed 20 --screenshot '$work/typed.png' 2>'$work/run2.err'" \
    /dev/null </dev/null >"$work/run2.out" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --name '^straight_sim' >/dev/null || fail "no window (typed dialogue)"
sleep 1
# 2001 with a typing slip taken back, then 25, 0, 0.
xdotool type --delay 30 '20019'
xdotool key BackSpace Return
xdotool type --delay 30 '25'
xdotool key Return
xdotool type --delay 30 '0'
xdotool key Return
xdotool type --delay 30 '0'
xdotool key Return
wait_for_text "$work/run2.err" 'Population=\[2001\]'
sleep 0.3
import -window root "$work/typed_dialogue.png"
xdotool key space
sleep 1
xdotool key Escape
wait_for_text "$work/run2.err" 'どれかのキーを押すと終了します'
sleep 0.3
xdotool key Return
wait_for_exit $pid
[ "$status" -eq 255 ] || fail "exit status $status, not 255 (the final key RETURN)"
grep -q '==>2001' "$work/run2.err" || fail "typed answer not copied to standard error"
# The echo on the text screen (the 640x400 window sits 40 lines down the
# 480-line screen): "2001" in columns 53-56 of row 1, column 57 blank
# where the 9 was taken back.
typed=$(convert "$work/typed_dialogue.png" -crop 32x16+424+56 -format '%[fx:mean>0]' info:)
[ "$typed" = "1" ] || fail "no echo of the typed answer"
erased=$(convert "$work/typed_dialogue.png" -crop 8x16+456+56 -format '%[fx:maxima]' info:)
[ "$erased" = "0" ] || fail "the erased character is still shown"

# --- 3: closing the window stops the program at once; the state file is
# still saved.
rm -f "$work/state.txt"
printf '2000\n1\n0\n0\n' | SDL_AUDIODRIVER=dummy "$program" --state "$work/state.txt" \
    >"$work/run3.out" 2>"$work/run3.err" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^straight_sim' | head -n 1)
wait_for_text "$work/run3.err" '開始するには'
xdotool key space
# The title names the program and the speed; F12 goes faster, F10 unthrottled.
title=$(xdotool getwindowname "$window")
case "$title" in *"straight_sim - 30 steps/s"*) ;; *) fail "title \"$title\"" ;; esac
xdotool key F12
sleep 0.3
case "$(xdotool getwindowname "$window")" in *"50 steps/s"*) ;; *) fail "F12 did not go faster" ;; esac
xdotool key F10
sleep 0.3
case "$(xdotool getwindowname "$window")" in *"full speed"*) ;; *) fail "F10 did not unthrottle" ;; esac
xdotool key F10
sleep 0.3
"$close_window" "$window"
wait_for_exit $pid
[ "$status" -ne 0 ] || fail "closing the window gave status 0"
[ "$status" -eq 130 ] || fail "closing the window gave status $status, not 130"
grep -q 'window was closed' "$work/run3.err" || fail "no message on closing"
[ -s "$work/state.txt" ] || fail "no state file after closing"

if [ $failures -ne 0 ]; then
    echo "$failures failure(s); files in $work"
    exit 1
fi
echo "window under Xvfb: ok"
