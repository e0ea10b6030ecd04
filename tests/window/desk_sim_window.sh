#!/bin/sh
# The simulated desk camera in a window under a virtual X display, moved the
# way a person would with xdotool: through the menus with the mouse to the
# heart topic, N for the next page, F held for a finger on its button. The
# book's log must show each page found and the button pressed and released.
# usage: desk_sim_window.sh ARBOOK CONTENT
set -eu
arbook=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/person.sh" <<SCRIPT
set -eu
"$arbook" run "$content" --window --camera sim > "$work/log.txt" 2>&1 &
book=\$!
# Waits up to 40 s for a line of the book's log.
waitfor() {
  n=0
  until grep -q "\$1" "$work/log.txt"; do
    n=\$((n + 1))
    if [ \$n -gt 400 ]; then echo "desk_sim_window: no \"\$1\" in the log" >&2; kill \$book; exit 1; fi
    sleep 0.1
  done
}
# The book's window, once shown. While SDL sets up GL it opens and closes a
# small window of its own; a search that meets that window as it closes dies
# of an X BadWindow error, so a failed search is tried again.
window=
n=0
until [ -n "\$window" ]; do
  n=\$((n + 1))
  if [ \$n -gt 400 ]; then echo "desk_sim_window: the book's window did not show" >&2; kill \$book; exit 1; fi
  window=\$(xdotool search --onlyvisible --name '^arbook\$' 2>/dev/null | head -n 1) || true
  [ -n "\$window" ] || sleep 0.1
done
waitfor "Finished playing"
sleep 0.5
# Discover, the centred book, the centred topic (the heart).
xdotool mousemove --window "\$window" 80 880 click 1
sleep 1.5
xdotool mousemove --window "\$window" 270 480 click 1
sleep 2
xdotool mousemove --window "\$window" 270 480 click 1
waitfor "camera: HeartPump found"
xdotool key --window "\$window" n
waitfor "camera: Lungs found"
sleep 1
xdotool keydown --window "\$window" f
waitfor "camera: ShowInside pressed"
xdotool keyup --window "\$window" f
waitfor "camera: ShowInside released"
kill \$book
wait \$book || true
SCRIPT
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/person.sh"
grep -q "camera: HeartPump lost" "$work/log.txt" || { echo "desk_sim_window: the first page was not lost" >&2; exit 1; }
echo "desk_sim_window: $(grep -c 'camera: ' "$work/log.txt") camera lines: pages found, lost, the button pressed and released"
