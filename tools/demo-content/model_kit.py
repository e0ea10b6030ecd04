"""What the model families share: pictures drawn from a function, rotations
about an axis and curves through a pull point."""
import math

from paint import Canvas


def texture(w, h, fn):
    """A picture from fn(u, v) -> (r, g, b) with u, v in 0..1 (v down)."""
    cv = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            cv.set(x, y, tuple(fn((x + 0.5) / w, (y + 0.5) / h)) + (1.0,))
    return cv.png_bytes(alpha=False)


def quat_axis(axis, degrees):
    a = math.radians(degrees) / 2
    s = math.sin(a)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(a))


def arc(p0, p1, p2, n=16):
    """A quadratic curve from p0 through the pull of p1 to p2."""
    out = []
    for k in range(n):
        t = k / (n - 1)
        out.append(tuple((1 - t) ** 2 * p0[i] + 2 * (1 - t) * t * p1[i] + t * t * p2[i] for i in range(3)))
    return out
