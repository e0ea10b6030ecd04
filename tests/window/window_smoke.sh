#!/bin/sh
# The book in a window under a virtual X display: it opens, plays 30 frames
# of the tour, writes what the window shows, closes and exits 0.
# usage: window_smoke.sh ARBOOK CONTENT
set -eu
arbook=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -n 30 "$content/sessions/tour.session" | grep -v '^expect' > "$work/start.session"
printf 'frames 30\nscreenshot %s/window.png\nquit\n' "$work" >> "$work/start.session"
xvfb-run -a -s "-screen 0 1280x1024x24" "$arbook" run "$content" --window --session "$work/start.session" --quiet
size=$(wc -c < "$work/window.png")
# A blank or missing picture is a few hundred bytes; the menu is far more.
if [ "$size" -lt 20000 ]; then
  echo "window_smoke: the screenshot is only $size bytes" >&2
  exit 1
fi
echo "window_smoke: the window showed the tour ($size-byte screenshot)"
