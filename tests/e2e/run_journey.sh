#!/usr/bin/env bash
# Runs one journey: a fresh Xvfb display and D-Bus session with the accessibility bus, the
# journey script driving the real program through AT-SPI.
set -euo pipefail
journey="$1"
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
unset NO_AT_BRIDGE
export QV_BUILD_DIR="$build"
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
export QUORVIK_AUDIO_SINK="${QUORVIK_AUDIO_SINK:-fakesink sync=true}"
export GSETTINGS_BACKEND=memory
# Displays from a random start, so journeys and the other tests running beside them under
# xvfb-run seldom race for the same free number. -noreset: the accessibility bus launcher and
# registry connect to the display and leave again before the program starts; without it the
# server resets each time its last client leaves, and a program connecting during that reset
# fails with "cannot open display".
run() { xvfb-run -a -n $((200 + RANDOM % 700)) -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- /usr/bin/python3 "$journey"; }
# Exit 3: the accessibility bus never listed the program (a start-up race of the bus itself);
# the journey gets one more try in a fresh display and session.
status=0
run || status=$?
if [ "$status" = 3 ]; then
    echo "accessibility bus did not list the program; trying the journey once more" >&2
    status=0
    run || status=$?
fi
exit "$status"
