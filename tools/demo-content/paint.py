"""Drawing pictures for the book (covers, icons, buttons, model textures)
with the standard library: an RGBA canvas, gradients, and shapes given by
signed distances, so edges are smooth. Coordinates are pixels, y down.
Saved PNGs are deterministic and compressed (each row takes the filter that
makes it smallest)."""
import math
import struct
import zlib


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


class Canvas:
    def __init__(self, w, h, color=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [tuple(color)] * (w * h)

    def set(self, x, y, c):
        self.px[y * self.w + x] = tuple(c) if len(c) == 4 else tuple(c) + (1.0,)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def blend(self, x, y, c, coverage=1.0):
        a = (c[3] if len(c) > 3 else 1.0) * coverage
        if a <= 0: return
        d = self.px[y * self.w + x]
        out_a = a + d[3] * (1 - a)
        if out_a <= 0: return
        self.px[y * self.w + x] = tuple((c[i] * a + d[i] * d[3] * (1 - a)) / out_a for i in range(3)) + (out_a,)

    def vertical(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(y0, y1):
            c = mix(top, bottom, (y - y0) / max(1, y1 - y0 - 1))
            for x in range(self.w): self.blend(x, y, c)

    def each(self, fn, box=None):
        """fn(x, y) -> colour or None, over a box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                c = fn(x + 0.5, y + 0.5)
                if c is not None: self.blend(x, y, c)

    def shape(self, dist, box, color):
        """Fills where dist(x, y) < 0 (pixels); color is a colour or color(x, y)."""
        paint = color if callable(color) else (lambda x, y: color)
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0) - 1), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(math.ceil(x1)) + 1)):
                d = dist(x + 0.5, y + 0.5)
                cov = clamp(0.5 - d)
                if cov > 0: self.blend(x, y, paint(x + 0.5, y + 0.5), cov)

    def circle(self, cx, cy, r, color):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r, width, color):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width), color)

    def rounded(self, x0, y0, x1, y1, radius, color):
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

        def d(x, y):
            qx, qy = abs(x - cx) - hx + radius, abs(y - cy) - hy + radius
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shape(d, (x0, y0, x1, y1), color)

    def line(self, ax, ay, bx, by, width, color):
        def d(x, y):
            px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
            t = clamp((px * dx + py * dy) / ((dx * dx + dy * dy) or 1))
            return math.hypot(px - dx * t, py - dy * t) - width / 2
        self.shape(d, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width), color)

    def polygon(self, pts, color):
        def d(x, y):
            inside, best = False, 1e9
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax: inside = not inside
                dx, dy = bx - ax, by - ay
                t = clamp(((x - ax) * dx + (y - ay) * dy) / ((dx * dx + dy * dy) or 1))
                best = min(best, math.hypot(x - ax - dx * t, y - ay - dy * t))
            return -best if inside else best
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(d, (min(xs), min(ys), max(xs), max(ys)), color)

    def png_bytes(self, alpha=True):
        bpp = 4 if alpha else 3
        rows, prev = [], bytes(self.w * bpp)
        for y in range(self.h):
            line = bytearray()
            for x in range(self.w):
                c = self.px[y * self.w + x]
                line += bytes(int(clamp(c[i]) * 255 + 0.5) for i in range(bpp))
            line = bytes(line)
            sub = bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 255 for i in range(len(line)))
            up = bytes((line[i] - prev[i]) & 255 for i in range(len(line)))
            best = min(((0, line), (1, sub), (2, up)), key=lambda f: sum(b if b < 128 else 256 - b for b in f[1]))
            rows.append(bytes([best[0]]) + best[1])
            prev = line

        def chunk(t, d):
            c = struct.pack(">I", len(d)) + t + d
            return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6 if alpha else 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))

    def save(self, path, alpha=True):
        with open(path, "wb") as f:
            f.write(self.png_bytes(alpha))
