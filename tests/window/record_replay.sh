#!/bin/sh
# A person's window session recorded and replayed: under a virtual X display
# the book runs in a window while xdotool moves, clicks, turns the wheel and types in it, with
# --record; the session it writes then replays headless and must reach the
# same state (the expectations the recording ends with).
# usage: record_replay.sh ARBOOK CONTENT
set -eu
arbook=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/person.sh" <<SCRIPT
set -eu
"$arbook" run "$content" --window --record "$work/live.session" --max-frames 150 --quiet > "$work/live.out" &
book=\$!
window=\$(xdotool search --sync --name '^arbook\$' | head -n 1)
sleep 0.5
xdotool mousemove --window "\$window" 270 800 click 1
sleep 0.3
xdotool mousemove --window "\$window" 100 500 mousedown 1 mousemove --window "\$window" 400 500 mouseup 1
xdotool mousemove --window "\$window" 270 500 click 5
sleep 0.2
xdotool click 4
xdotool key --window "\$window" space
sleep 0.3
xdotool mousemove --window "\$window" 470 60 click 1
wait \$book
SCRIPT
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/person.sh"
grep -q '^together' "$work/live.session" || { echo "record_replay: no input was recorded" >&2; exit 1; }
grep -q '^scroll 0 -1$' "$work/live.session" || { echo "record_replay: the wheel was not recorded" >&2; exit 1; }
grep -q '^axes ' "$work/live.session" || { echo "record_replay: the mouse's movement was not recorded" >&2; exit 1; }
grep -q '^expect' "$work/live.session" || { echo "record_replay: the recording has no end state" >&2; exit 1; }
"$arbook" run "$content" --session "$work/live.session" --quiet
echo "record_replay: $(grep -c '^together' "$work/live.session") input frames replayed to the same state"
