"""The book's pictures a learner sees in the menus and lessons: the covers of
the books (512 x 720), the topic icons (256 x 256) and the buttons (192 x 192),
drawn with gradients, shapes and small illustrations (paint.py). Run after
the lesson scripts, whose plain placeholders it draws over:
    python3 tools/demo-content/art.py
"""
import math
import os

from models import land_at
from paint import Canvas, clamp, mix
from scene_kit import C

IMAGES = f"{C}/images"


def heart_points(cx, cy, size, n=64):
    pts = []
    for k in range(n):
        t = math.tau * k / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 34, cy - y * size / 34))
    return pts


def shade(c, k):
    return tuple(clamp(v * k) for v in c[:3]) + ((c[3],) if len(c) > 3 else (1.0,))


def radial(cv, cx, cy, r, inner, outer, box=None):
    cv.each(lambda x, y: mix(inner, outer, clamp(math.hypot(x - cx, y - cy) / r)), box)


def gloss(cv, x0, y0, x1, y1, radius, colour):
    """A rounded, lit button face: a darker rim, a gradient, a shine on top."""
    cv.rounded(x0, y0 + 4, x1, y1 + 4, radius, (0, 0, 0, 0.25))
    cv.rounded(x0, y0, x1, y1, radius, shade(colour, 0.7))
    h = y1 - y0
    cv.rounded(x0 + 5, y0 + 5, x1 - 5, y1 - 5, radius - 5,
               lambda x, y: mix(shade(colour, 1.25), shade(colour, 0.85), clamp((y - y0) / h)))
    cv.rounded(x0 + 14, y0 + 9, x1 - 14, y0 + h * 0.45, (radius - 8) * 0.8,
               lambda x, y: (1, 1, 1, 0.35 * (1 - clamp((y - y0) / (h * 0.45)))))


def round_button(colour, symbol=None, size=192):
    cv = Canvas(size, size)
    gloss(cv, 8, 6, size - 8, size - 14, (size - 16) / 2, colour)
    if symbol: symbol(cv, size / 2, size / 2 - 4, size)
    return cv


WHITE = (1, 1, 1, 1)


def play_symbol(cv, cx, cy, s):
    cv.polygon([(cx - s * 0.14, cy - s * 0.22), (cx + s * 0.24, cy), (cx - s * 0.14, cy + s * 0.22)], WHITE)


def flame(cv, cx, cy, s):
    outer = [(cx + s * 0.2 * math.sin(t) * (1 - (1 + math.cos(t)) / 2.6), cy + s * 0.08 - s * 0.26 * math.cos(t) * (0.6 if math.cos(t) < 0 else 1))
             for t in [math.tau * k / 40 for k in range(40)]]
    cv.polygon(outer, (1, 0.85, 0.2, 1))
    cv.circle(cx, cy + s * 0.12, s * 0.09, (1, 1, 0.75, 1))


def snowflake(cv, cx, cy, s):
    for k in range(6):
        a = math.pi / 3 * k
        ex, ey = cx + math.cos(a) * s * 0.27, cy + math.sin(a) * s * 0.27
        cv.line(cx, cy, ex, ey, s * 0.045, WHITE)
        for side in (-1, 1):
            mx, my = cx + math.cos(a) * s * 0.17, cy + math.sin(a) * s * 0.17
            cv.line(mx, my, mx + math.cos(a + side * 0.8) * s * 0.08, my + math.sin(a + side * 0.8) * s * 0.08, s * 0.035, WHITE)


def power(cv, cx, cy, s):
    cv.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - s * 0.2) - s * 0.03 if math.atan2(x - cx, cy - y) ** 2 > 0.45 else 99,
             (cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy + s * 0.3), WHITE)
    cv.line(cx, cy - s * 0.28, cx, cy - s * 0.04, s * 0.06, WHITE)


def rough(cv, cx, cy, s):
    cv.rounded(cx - s * 0.3, cy + s * 0.1, cx + s * 0.3, cy + s * 0.2, 4, (0.45, 0.3, 0.15, 1))
    for k in range(7):
        x = cx - s * 0.27 + k * s * 0.09
        cv.polygon([(x, cy + s * 0.1), (x + s * 0.045, cy + s * 0.04), (x + s * 0.09, cy + s * 0.1)], (0.45, 0.3, 0.15, 1))
    cv.rounded(cx - s * 0.16, cy - s * 0.2, cx + s * 0.12, cy + s * 0.02, 6, (0.95, 0.85, 0.6, 1))


def slide(cv, cx, cy, s):
    cv.rounded(cx - s * 0.3, cy + s * 0.12, cx + s * 0.3, cy + s * 0.18, 4, (0.85, 0.95, 1, 1))
    cv.rounded(cx - s * 0.12, cy - s * 0.14, cx + s * 0.14, cy + s * 0.1, 6, (0.95, 0.85, 0.6, 1))
    for k in range(3):
        y = cy - s * 0.1 + k * s * 0.08
        cv.line(cx - s * 0.32, y, cx - s * 0.18, y, s * 0.03, WHITE)


def burst(cv, cx, cy, s):
    pts = [(cx + math.cos(math.tau * k / 16) * s * (0.3 if k % 2 == 0 else 0.14), cy + math.sin(math.tau * k / 16) * s * (0.3 if k % 2 == 0 else 0.14))
           for k in range(16)]
    cv.polygon(pts, (1, 0.9, 0.3, 1))
    cv.circle(cx, cy, s * 0.08, WHITE)


def phone(cv, cx, cy, s):
    cv.shape(lambda x, y: abs(math.hypot(x - cx - s * 0.12, y - cy + s * 0.12) - s * 0.3) - s * 0.06
             if (x - cx) < s * 0.05 and (y - cy) > -s * 0.05 else 99, (cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy + s * 0.3), WHITE)
    cv.circle(cx - s * 0.17, cy - s * 0.06, s * 0.075, WHITE)
    cv.circle(cx + s * 0.06, cy + s * 0.17, s * 0.075, WHITE)


def copy(cv, cx, cy, s):
    cv.rounded(cx - s * 0.22, cy - s * 0.22, cx + s * 0.08, cy + s * 0.12, 8, (1, 1, 1, 0.6))
    cv.rounded(cx - s * 0.08, cy - s * 0.08, cx + s * 0.22, cy + s * 0.24, 8, WHITE)


def heart_symbol(glow):
    def draw(cv, cx, cy, s):
        cv.polygon(heart_points(cx, cy + s * 0.02, s * 0.56), (1, 0.95, 0.95, 1) if glow else WHITE)
        if glow:
            pts = [(cx - s * 0.3, cy), (cx - s * 0.1, cy), (cx - s * 0.04, cy - s * 0.12), (cx + s * 0.04, cy + s * 0.1), (cx + s * 0.1, cy), (cx + s * 0.3, cy)]
            for a, b in zip(pts, pts[1:]): cv.line(a[0], a[1], b[0], b[1], s * 0.035, (0.9, 0.1, 0.2, 1))
    return draw


def dots(n):
    def draw(cv, cx, cy, s):
        for k in range(n):
            a = math.tau * k / n - math.pi / 2
            r = 0 if n == 1 else s * 0.17
            cv.circle(cx + math.cos(a) * r, cy + math.sin(a) * r, s * 0.07, WHITE)
    return draw


def flag(kind, size=192):
    cv = Canvas(size, size)
    cv.circle(size / 2, size / 2 + 3, size / 2 - 6, (0, 0, 0, 0.25))
    clip = lambda x, y: math.hypot(x - size / 2, y - size / 2) - (size / 2 - 8)
    if kind == "fr":
        cv.shape(clip, (0, 0, size, size), lambda x, y: (0.0, 0.2, 0.6, 1) if x < size / 3 else WHITE if x < 2 * size / 3 else (0.9, 0.15, 0.2, 1))
    elif kind == "en":
        def en(x, y):
            u, v = x / size - 0.5, y / size - 0.5
            if abs(u) < 0.07 or abs(v) < 0.07: return (0.8, 0.1, 0.15, 1)
            if abs(u) < 0.11 or abs(v) < 0.11: return WHITE
            if abs(abs(u) - abs(v)) < 0.035: return (0.8, 0.1, 0.15, 1)
            if abs(abs(u) - abs(v)) < 0.07: return WHITE
            return (0.0, 0.15, 0.45, 1)
        cv.shape(clip, (0, 0, size, size), en)
    else:
        # Arabic: a speech bubble with a flowing, written stroke in it.
        cv.shape(clip, (0, 0, size, size), lambda x, y: mix((0.1, 0.65, 0.45, 1), (0.0, 0.42, 0.3, 1), y / size))
        cv.rounded(size * 0.2, size * 0.26, size * 0.8, size * 0.66, size * 0.12, WHITE)
        cv.polygon([(size * 0.58, size * 0.64), (size * 0.7, size * 0.78), (size * 0.66, size * 0.62)], WHITE)
        pts = [(size * (0.3 + 0.4 * t), size * (0.47 + 0.06 * math.sin(t * 9) - 0.05 * t)) for t in [k / 24 for k in range(25)]]
        for a_, b_ in zip(pts, pts[1:]): cv.line(a_[0], a_[1], b_[0], b_[1], size * 0.04, (0.0, 0.45, 0.3, 1))
        cv.circle(size * 0.46, size * 0.36, size * 0.03, (0.0, 0.45, 0.3, 1))
        cv.circle(size * 0.62, size * 0.57, size * 0.03, (0.0, 0.45, 0.3, 1))
    cv.ring(size / 2, size / 2, size / 2 - 8, 5, (1, 1, 1, 0.8))
    cv.rounded(size * 0.25, size * 0.12, size * 0.75, size * 0.32, size * 0.1, (1, 1, 1, 0.18))
    return cv


def hand(size=192):
    """A hand pointing up with its index finger: the finger rises from the
    left of a closed fist, the other fingers folded, the thumb across."""
    cv = Canvas(size, size)
    skin, edge = (1.0, 0.85, 0.7, 1), (0.55, 0.35, 0.25, 1)
    u = size / 100
    for colour, g in ((edge, 4), (skin, 0)):
        cv.rounded(30 * u - g, 8 * u - g, 45 * u + g, 62 * u, 7.5 * u + g, colour)
        cv.rounded(26 * u - g, 46 * u - g, 80 * u + g, 92 * u + g, 14 * u + g, colour)
        for k, x in enumerate((45, 57, 68)):
            cv.rounded(x * u - g, (44 + 2 * k) * u - g, (x + 13) * u + g, (62 + 2 * k) * u + g, 6.5 * u + g, colour)
    cv.rounded(34 * u, 64 * u, 66 * u, 75 * u, 5.5 * u, edge)
    cv.rounded(35 * u, 65 * u, 65 * u, 74 * u, 4.5 * u, (1.0, 0.8, 0.65, 1))
    return cv


def bar(w, h, left, right, radius):
    cv = Canvas(w, h)
    cv.rounded(0, 0, w, h, radius, lambda x, y: mix(shade(mix(left, right, x / w), 1.15), shade(mix(left, right, x / w), 0.85), y / h))
    cv.rounded(4, 2, w - 4, h * 0.45, radius * 0.6, (1, 1, 1, 0.3))
    return cv


def house(cv, cx, cy, s):
    cv.polygon([(cx - s * 0.27, cy - s * 0.01), (cx, cy - s * 0.27), (cx + s * 0.27, cy - s * 0.01)], WHITE)
    cv.rounded(cx - s * 0.18, cy - s * 0.06, cx + s * 0.18, cy + s * 0.24, 4, WHITE)
    cv.rounded(cx - s * 0.05, cy + s * 0.07, cx + s * 0.05, cy + s * 0.24, 3, (0.2, 0.4, 0.7, 1))


def cross(cv, cx, cy, s):
    for a in (1, -1):
        cv.line(cx - s * 0.17, cy - a * s * 0.17, cx + s * 0.17, cy + a * s * 0.17, s * 0.08, WHITE)


def speaker(waves, crossed=False):
    def draw(cv, cx, cy, s):
        cv.polygon([(cx - s * 0.24, cy - s * 0.08), (cx - s * 0.12, cy - s * 0.08), (cx + s * 0.02, cy - s * 0.2),
                    (cx + s * 0.02, cy + s * 0.2), (cx - s * 0.12, cy + s * 0.08), (cx - s * 0.24, cy + s * 0.08)], WHITE)
        for k in range(waves):
            r = s * (0.1 + 0.08 * k)
            cv.shape(lambda x, y, r=r: abs(math.hypot(x - cx - s * 0.02, y - cy) - r) - s * 0.02 if x > cx + s * 0.06 and abs(y - cy) < (x - cx) * 1.2 else 99,
                     (cx, cy - s * 0.3, cx + s * 0.32, cy + s * 0.3), WHITE)
        if crossed:
            cv.line(cx + s * 0.08, cy - s * 0.1, cx + s * 0.26, cy + s * 0.1, s * 0.05, WHITE)
            cv.line(cx + s * 0.08, cy + s * 0.1, cx + s * 0.26, cy - s * 0.1, s * 0.05, WHITE)
    return draw


def notes_in(colour):
    def draw(cv, cx, cy, s):
        for dx in (-0.12, 0.12):
            cv.circle(cx + dx * s - s * 0.04, cy + s * 0.16, s * 0.07, colour)
            cv.line(cx + dx * s + s * 0.025, cy + s * 0.16, cx + dx * s + s * 0.025, cy - s * 0.2, s * 0.035, colour)
        cv.line(cx - s * 0.095, cy - s * 0.2, cx + s * 0.145, cy - s * 0.26, s * 0.07, colour)
    return draw


notes = notes_in(WHITE)


def arrow_left(cv, cx, cy, s):
    cv.polygon([(cx - s * 0.24, cy), (cx - s * 0.04, cy - s * 0.2), (cx - s * 0.04, cy + s * 0.2)], WHITE)
    cv.rounded(cx - s * 0.08, cy - s * 0.07, cx + s * 0.24, cy + s * 0.07, 4, WHITE)


def skip(cv, cx, cy, s):
    for dx in (-0.14, 0.06):
        cv.polygon([(cx + dx * s - s * 0.08, cy - s * 0.17), (cx + dx * s + s * 0.12, cy), (cx + dx * s - s * 0.08, cy + s * 0.17)], WHITE)
    cv.rounded(cx + s * 0.18, cy - s * 0.17, cx + s * 0.23, cy + s * 0.17, 2, WHITE)


def magnifier(cv, cx, cy, s):
    cv.ring(cx - s * 0.05, cy - s * 0.05, s * 0.14, s * 0.06, WHITE)
    cv.line(cx + s * 0.06, cy + s * 0.06, cx + s * 0.22, cy + s * 0.22, s * 0.08, WHITE)


def book(cv, cx, cy, s):
    for side in (-1, 1):
        cv.polygon([(cx, cy - s * 0.14), (cx + side * s * 0.26, cy - s * 0.2), (cx + side * s * 0.26, cy + s * 0.16), (cx, cy + s * 0.22)], WHITE)
        for k in range(3):
            y = cy - s * 0.08 + k * s * 0.08
            cv.line(cx + side * s * 0.05, y, cx + side * s * 0.2, y - s * 0.02, s * 0.02, (0.3, 0.45, 0.7, 1))


def camera(cv, cx, cy, s):
    cv.rounded(cx - s * 0.26, cy - s * 0.14, cx + s * 0.26, cy + s * 0.2, 8, WHITE)
    cv.rounded(cx - s * 0.1, cy - s * 0.22, cx + s * 0.1, cy - s * 0.1, 4, WHITE)
    cv.circle(cx, cy + s * 0.03, s * 0.11, (0.25, 0.3, 0.45, 1))
    cv.circle(cx, cy + s * 0.03, s * 0.06, (0.55, 0.75, 1, 1))


def info(cv, cx, cy, s):
    cv.circle(cx, cy - s * 0.16, s * 0.05, WHITE)
    cv.rounded(cx - s * 0.045, cy - s * 0.06, cx + s * 0.045, cy + s * 0.22, 4, WHITE)


def bullet_list(cv, cx, cy, s):
    for k in range(3):
        y = cy - s * 0.14 + k * s * 0.14
        cv.circle(cx - s * 0.18, y, s * 0.04, WHITE)
        cv.rounded(cx - s * 0.1, y - s * 0.03, cx + s * 0.22, y + s * 0.03, 3, WHITE)


def stop(cv, cx, cy, s):
    cv.rounded(cx - s * 0.15, cy - s * 0.15, cx + s * 0.15, cy + s * 0.15, 6, WHITE)


def stick(cv, cx, cy, s):
    """A joystick's pad: arrows to the four sides around the knob."""
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tip = (cx + dx * s * 0.36, cy + dy * s * 0.36)
        side = (dy * s * 0.07, dx * s * 0.07)
        back = (cx + dx * s * 0.27, cy + dy * s * 0.27)
        cv.polygon([tip, (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])], (1, 1, 1, 0.8))
    cv.circle(cx, cy, s * 0.17, (0.2, 0.22, 0.28, 1))
    cv.circle(cx, cy - s * 0.02, s * 0.14, (0.4, 0.43, 0.52, 1))


def pause(cv, cx, cy, s):
    for dx in (-0.1, 0.1):
        cv.rounded(cx + dx * s - s * 0.055, cy - s * 0.17, cx + dx * s + s * 0.055, cy + s * 0.17, 4, WHITE)


# ---- topic icons

def icon(top, bottom, draw, size=256):
    cv = Canvas(size, size)
    cv.rounded(6, 10, size - 6, size - 2, 44, (0, 0, 0, 0.25))
    cv.rounded(6, 4, size - 6, size - 8, 44, lambda x, y: mix(top, bottom, clamp(y / size)))
    draw(cv, size / 2, size / 2 - 2, size)
    cv.rounded(16, 12, size - 16, size * 0.42, 36, lambda x, y: (1, 1, 1, 0.22 * (1 - y / (size * 0.42))))
    return cv


def draw_heart(cv, cx, cy, s):
    cv.polygon(heart_points(cx, cy + s * 0.04, s * 0.64), lambda x, y: mix((1, 0.35, 0.4, 1), (0.7, 0.02, 0.1, 1), clamp((y - cy + s * 0.3) / (s * 0.6))))
    cv.circle(cx - s * 0.12, cy - s * 0.08, s * 0.06, (1, 1, 1, 0.5))


def draw_eye(cv, cx, cy, s):
    almond = [(cx + s * 0.36 * math.cos(t), cy + s * 0.2 * math.sin(t) * (1 - 0.3 * math.cos(t) ** 2)) for t in [math.tau * k / 60 for k in range(60)]]
    cv.polygon(almond, (1, 1, 1, 1))
    cv.circle(cx, cy, s * 0.15, lambda x, y: mix((0.3, 0.7, 0.9, 1), (0.1, 0.35, 0.55, 1), clamp(math.hypot(x - cx, y - cy) / (s * 0.15))))
    cv.circle(cx, cy, s * 0.065, (0.05, 0.05, 0.08, 1))
    cv.circle(cx + s * 0.04, cy - s * 0.05, s * 0.03, WHITE)


def draw_cells(cv, cx, cy, s):
    for side in (-1, 1):
        x = cx + side * s * 0.15
        cv.circle(x, cy, s * 0.2, (1, 0.8, 0.85, 0.85))
        cv.ring(x, cy, s * 0.2, s * 0.025, (0.85, 0.4, 0.55, 1))
        cv.circle(x, cy, s * 0.08, (0.55, 0.3, 0.75, 1))


def draw_circuit(cv, cx, cy, s):
    cv.ring(cx, cy + s * 0.05, s * 0.28, s * 0.04, (0.2, 0.2, 0.25, 1))
    cv.circle(cx, cy - s * 0.12, s * 0.16, (1, 0.95, 0.5, 1))
    cv.circle(cx, cy - s * 0.12, s * 0.22, (1, 0.95, 0.5, 0.3))
    cv.rounded(cx - s * 0.07, cy + s * 0.02, cx + s * 0.07, cy + s * 0.14, 6, (0.55, 0.55, 0.6, 1))
    cv.rounded(cx - s * 0.1, cy + s * 0.26, cx + s * 0.1, cy + s * 0.36, 6, (0.2, 0.2, 0.25, 1))


def draw_stomach(cv, cx, cy, s):
    """A J-shaped stomach: the gullet comes in at the top, the sac bulges to
    the left and below, the exit climbs to the right."""
    pts = []
    for k in range(41):
        t = k / 40
        a = math.pi * (1.15 - 1.25 * t)
        r = s * (0.05 + 0.14 * math.sin(math.pi * min(1.0, t * 1.15)))
        pts.append((cx + math.cos(a) * s * 0.2 - s * 0.02, cy + math.sin(a) * s * 0.14 + s * 0.06, r))
    cv.line(cx - s * 0.16, cy - s * 0.36, cx - s * 0.2, cy - s * 0.02, s * 0.09, (0.85, 0.4, 0.45, 1))
    for x, y, r in pts: cv.circle(x, y, r, (0.95, 0.5, 0.55, 1))
    for x, y, r in pts[8:30:3]: cv.circle(x - r * 0.2, y - r * 0.3, r * 0.35, (1, 0.7, 0.72, 0.6))


def draw_thermometer(cv, cx, cy, s):
    cv.rounded(cx - s * 0.07, cy - s * 0.36, cx + s * 0.07, cy + s * 0.2, s * 0.07, WHITE)
    cv.circle(cx, cy + s * 0.24, s * 0.12, WHITE)
    cv.circle(cx, cy + s * 0.24, s * 0.085, (0.9, 0.1, 0.15, 1))
    cv.rounded(cx - s * 0.03, cy - s * 0.15, cx + s * 0.03, cy + s * 0.22, s * 0.03, (0.9, 0.1, 0.15, 1))
    for k in range(5):
        y = cy - s * 0.3 + k * s * 0.1
        cv.line(cx + s * 0.1, y, cx + s * 0.18, y, s * 0.02, WHITE)


def draw_volcano(cv, cx, cy, s):
    cv.polygon([(cx - s * 0.4, cy + s * 0.3), (cx - s * 0.08, cy - s * 0.12), (cx + s * 0.08, cy - s * 0.12), (cx + s * 0.4, cy + s * 0.3)],
               lambda x, y: mix((0.55, 0.35, 0.25, 1), (0.3, 0.2, 0.15, 1), clamp((y - cy) / (s * 0.4) + 0.3)))
    cv.polygon([(cx - s * 0.08, cy - s * 0.12), (cx - s * 0.02, cy + s * 0.05), (cx + s * 0.03, cy - s * 0.02), (cx + s * 0.08, cy - s * 0.12)], (1, 0.5, 0.1, 1))
    for k, (dx, dy, r) in enumerate(((0, -0.22, 0.08), (-0.07, -0.3, 0.06), (0.06, -0.34, 0.07))):
        cv.circle(cx + dx * s, cy + dy * s, r * s, (0.85, 0.85, 0.85, 0.9))


def draw_water_cycle(cv, cx, cy, s):
    cv.circle(cx + s * 0.2, cy - s * 0.2, s * 0.12, (1, 0.85, 0.2, 1))
    for dx, dy, r in ((-0.12, -0.05, 0.12), (0.0, -0.1, 0.14), (0.12, -0.04, 0.11)):
        cv.circle(cx + dx * s, cy + dy * s, r * s, WHITE)
    for k in range(4):
        x = cx - s * 0.15 + k * s * 0.1
        drop = [(x + s * 0.03 * math.sin(t), cy + s * 0.15 + s * 0.05 * (math.cos(t) if math.cos(t) > 0 else 0.9 * math.cos(t) * 1.6))
                for t in [math.tau * j / 24 for j in range(24)]]
        cv.polygon(drop, (0.3, 0.6, 1.0, 1))


# ---- covers

def cover(top, bottom, draw, w=512, h=720):
    cv = Canvas(w, h)
    cv.vertical(top, bottom)
    draw(cv, w, h)
    # The title plate: the menu writes the book's name on it, in the learner's language.
    cv.rounded(40, 40, w - 40, 150, 24, (1, 1, 1, 0.85))
    cv.rounded(0, h - 24, w, h, 0, (0, 0, 0, 0.2))
    return cv


def biology(cv, w, h):
    for k in range(26):
        t = k / 25
        y = 190 + t * 480
        for side in (0, 1):
            x = w * 0.82 + math.sin(t * 9 + side * math.pi) * 40
            cv.circle(x, y, 9, (1, 0.9, 0.95, 0.85) if side else (0.6, 0.9, 1, 0.85))
        if k % 2 == 0: cv.line(w * 0.82 + math.sin(t * 9) * 40, y, w * 0.82 - math.sin(t * 9) * 40, y, 4, (1, 1, 1, 0.5))
    radial(cv, w * 0.42, h * 0.52, 230, (1, 1, 1, 0.25), (1, 1, 1, 0), (w * 0.42 - 230, h * 0.52 - 230, w * 0.42 + 230, h * 0.52 + 230))
    draw_heart(cv, w * 0.42, h * 0.52, 520)
    for cx, cy, r in ((90, 600, 34), (150, 650, 22), (70, 520, 18)):
        cv.circle(cx, cy, r, (1, 0.85, 0.9, 0.6))
        cv.circle(cx, cy, r * 0.4, (0.7, 0.35, 0.7, 0.8))


def earth(cv, w, h):
    for k in range(60):
        x, y = (k * 97) % w, 160 + (k * 53) % 260
        cv.circle(x, y, 1.5 + (k % 3), (1, 1, 1, 0.7))
    cx, cy, r = w / 2, h * 0.55, 190
    cv.circle(cx, cy, r + 14, (0.5, 0.8, 1, 0.25))

    def globe(x, y):
        dx, dy = (x - cx) / r, (y - cy) / r
        d2 = dx * dx + dy * dy
        if d2 > 1: return None
        dz = math.sqrt(1 - d2)
        lat = math.degrees(math.asin(-dy))
        lon = math.degrees(math.atan2(dx, dz)) + 10
        c = (0.25, 0.6, 0.25, 1) if land_at(lon, lat) else (0.1, 0.35, 0.75, 1)
        if abs(lat) > 72: c = (0.95, 0.97, 1, 1)
        light = clamp(0.35 + 0.75 * (dz * 0.7 - dx * 0.3 - dy * 0.4))
        return shade(c, light)
    cv.each(globe, (cx - r, cy - r, cx + r, cy + r))
    cv.polygon([(0, h), (w * 0.15, h - 120), (w * 0.3, h - 60), (w * 0.42, h - 150), (w * 0.5, h - 150), (w * 0.62, h - 40), (w * 0.8, h - 100), (w, h - 30), (w, h)],
               (0.25, 0.18, 0.15, 1))
    cv.polygon([(w * 0.42, h - 150), (w * 0.44, h - 120), (w * 0.48, h - 130), (w * 0.5, h - 150)], (1, 0.45, 0.1, 1))


def physics(cv, w, h):
    cx, cy = w / 2, h * 0.55
    for a in (0, math.pi / 3, 2 * math.pi / 3):
        ca, sa = math.cos(a), math.sin(a)
        cv.shape(lambda x, y, ca=ca, sa=sa: abs(math.hypot(((x - cx) * ca + (y - cy) * sa) / 1.0, (-(x - cx) * sa + (y - cy) * ca) * 2.6) - 200) / 2.2 - 3,
                 (cx - 210, cy - 210, cx + 210, cy + 210), (0.7, 0.9, 1, 0.8))
    cv.circle(cx, cy, 34, lambda x, y: mix((1, 0.9, 0.5, 1), (1, 0.55, 0.1, 1), clamp(math.hypot(x - cx, y - cy) / 34)))
    for k, a in enumerate((0.3, 2.4, 4.3)):
        ex = cx + math.cos(a) * 200 * math.cos(k * math.pi / 3) - math.sin(a) * 77 * math.sin(k * math.pi / 3)
        ey = cy + math.cos(a) * 200 * math.sin(k * math.pi / 3) + math.sin(a) * 77 * math.cos(k * math.pi / 3)
        cv.circle(ex, ey, 13, (0.5, 0.85, 1, 1))
    # A horseshoe magnet and a spark.
    mx, my = 120, 600
    cv.shape(lambda x, y: (abs(math.hypot(x - mx, y - my) - 55) - 22) if y < my else max(abs(abs(x - mx) - 55) - 22, y - my - 60),
             (mx - 80, my - 80, mx + 80, my + 62), lambda x, y: (0.85, 0.15, 0.15, 1) if x < mx else (0.2, 0.35, 0.85, 1))
    for side in (-1, 1):
        cv.rounded(mx + side * 55 - 22, my + 42, mx + side * 55 + 22, my + 62, 3, (0.85, 0.85, 0.9, 1))
    cv.polygon([(400, 560), (440, 560), (420, 610), (455, 610), (385, 700), (405, 630), (372, 630)], (1, 0.9, 0.2, 1))


# ---- the lesson preview's still, shown until its film plays

def preview_still(w=320, h=180):
    cv = Canvas(w, h)
    cv.vertical((0.1, 0.2, 0.35, 1), (0.05, 0.08, 0.15, 1))
    for x in range(8, w, 28):
        for y in (4, h - 14):
            cv.rounded(x, y, x + 16, y + 10, 3, (1, 1, 1, 0.35))
    radial(cv, w * 0.5, h * 0.5, 80, (1, 0.6, 0.65, 0.35), (1, 0.6, 0.65, 0), (w * 0.5 - 80, h * 0.5 - 80, w * 0.5 + 80, h * 0.5 + 80))
    draw_heart(cv, w * 0.5, h * 0.5, 150)
    return cv


def main():
    os.makedirs(IMAGES, exist_ok=True)
    preview_still().save(f"{IMAGES}/preview_still.png")
    cover((0.98, 0.6, 0.65), (0.6, 0.1, 0.2), biology).save(f"{IMAGES}/cover_biology.png")
    cover((0.05, 0.1, 0.3), (0.2, 0.45, 0.8), earth).save(f"{IMAGES}/cover_earth.png")
    cover((0.15, 0.1, 0.35), (0.35, 0.2, 0.6), physics).save(f"{IMAGES}/cover_physics.png")
    icons = {"heart": ((1, 0.85, 0.85), (0.95, 0.55, 0.6), draw_heart), "eye": ((0.75, 0.9, 1), (0.35, 0.6, 0.9), draw_eye),
             "cells": ((0.95, 0.85, 1), (0.7, 0.5, 0.9), draw_cells), "circuits": ((0.45, 0.45, 0.6), (0.2, 0.2, 0.35), draw_circuit),
             "digestion": ((1, 0.9, 0.8), (0.95, 0.65, 0.45), draw_stomach), "thermometer": ((0.6, 0.8, 1), (0.9, 0.4, 0.4), draw_thermometer),
             "volcano": ((0.55, 0.8, 1), (0.95, 0.6, 0.3), draw_volcano), "water_cycle": ((0.6, 0.85, 1), (0.2, 0.5, 0.85), draw_water_cycle)}
    for name, (top, bottom, draw) in icons.items():
        icon(top + (1,), bottom + (1,), draw).save(f"{IMAGES}/topic_{name}.png")
    buttons = {"button": ((0.25, 0.55, 0.9), None), "play": ((0.2, 0.75, 0.35), play_symbol),
               "hot_button": ((0.95, 0.35, 0.15), flame), "cold_button": ((0.25, 0.6, 0.95), snowflake),
               "switch_button": ((0.95, 0.7, 0.15), power), "friction_button": ((0.65, 0.45, 0.25), rough),
               "slide_button": ((0.3, 0.75, 0.85), slide), "explode_button": ((0.55, 0.55, 0.62), burst),
               "call_button": ((0.2, 0.75, 0.45), phone), "copy_button": ((0.5, 0.4, 0.85), copy),
               "heart_normal": ((0.85, 0.15, 0.2), heart_symbol(False)), "heart_playing": ((1.0, 0.45, 0.5), heart_symbol(True))}
    buttons.update({"home": ((0.3, 0.55, 0.95), house), "quit": ((0.9, 0.3, 0.3), cross),
                    "voicebutton": ((0.3, 0.7, 0.9), speaker(2)), "effectsbutton": ((0.65, 0.45, 0.9), notes),
                    "mutebutton": ((0.55, 0.55, 0.62), speaker(0, crossed=True)), "back": ((0.3, 0.55, 0.95), arrow_left),
                    "skip": ((0.4, 0.45, 0.55), skip), "discover": ((0.95, 0.6, 0.2), magnifier), "music": ((0.9, 0.9, 0.9), notes_in((0.12, 0.12, 0.14, 1))),
                    "open": ((0.3, 0.6, 0.85), book), "ar": ((0.2, 0.7, 0.6), camera), "info": ((0.3, 0.55, 0.95), info),
                    "close": ((0.85, 0.35, 0.3), stop), "list": ((0.25, 0.65, 0.4), bullet_list)})
    # The lesson's pause and stop buttons wear the colour of the sound they hold:
    # the narration's (the voice button) or the effects' (the effects button).
    voice, effects = buttons["voicebutton"][0], buttons["effectsbutton"][0]
    buttons.update({"pausevoicebutton": (voice, pause), "stopnarrationbutton": (voice, stop),
                    "pauseeffectbutton": (effects, pause), "stopeffectbutton": (effects, stop)})
    # The character lesson's joystick (lessons_lab.py leaves a grey square).
    buttons["joystick"] = ((0.55, 0.58, 0.66), stick)
    for k, n in enumerate(["one", "two", "three", "four", "five"]):
        buttons[f"step_{n}"] = (mix((0.3, 0.45, 0.95), (0.75, 0.3, 0.8), k / 4), dots(k + 1))
    for name, (colour, symbol) in buttons.items():
        round_button(colour + (1,), symbol).save(f"{IMAGES}/{name}.png")
    for lang in ("ar", "en", "fr"): flag(lang).save(f"{IMAGES}/flag_{lang}.png")
    hand().save(f"{IMAGES}/hand.png")
    bar(256, 32, (0.2, 0.8, 0.4), (0.15, 0.55, 0.95), 16).save(f"{IMAGES}/progress_fill.png")
    bar(256, 24, (0.75, 0.75, 0.8), (0.6, 0.6, 0.68), 12).save(f"{IMAGES}/slider_track.png")


if __name__ == "__main__":
    main()
