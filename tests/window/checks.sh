# The window tests' shared checks, sourced by their scripts: fail counts a
# failure in $failures; the waits give up after 20 s.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Waits until FILE contains TEXT.
wait_for_text() {
    i=0
    while ! grep -q "$2" "$1" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 200 ]; then
            fail "no \"$2\" in $1"
            return 1
        fi
        sleep 0.1
    done
}

# Waits for the program PID to end; its status in $status.
wait_for_exit() {
    i=0
    while kill -0 "$1" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 200 ]; then
            fail "the program did not end"
            kill -s KILL "$1"
            break
        fi
        sleep 0.1
    done
    wait "$1"
    status=$?
}
