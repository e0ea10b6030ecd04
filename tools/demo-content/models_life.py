"""Living things: the butterfly with its flapping wings, the cell at each
stage of division, and fertilisation (models.py writes them)."""
import math

from gltf_writer import Glb, Mesh
from model_kit import arc, quat_axis
from paint import Canvas, clamp, mix
from shapes import fbm, slab, sphere, tube


def wing_picture(w, h, hind):
    """A monarch's wing: orange cells between black veins, a black rim with white dots."""
    cv = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            u, v = (x + 0.5) / w, (y + 0.5) / h
            r = math.hypot(u, v - 0.5) * 1.2
            a = math.atan2(v - 0.5, u)
            vein = abs(math.sin(a * 5 + r * 1.5)) < 0.12 or abs(math.sin(r * 7)) < 0.05 and r > 0.4
            c = mix((1.0, 0.55, 0.05), (0.95, 0.35, 0.02), clamp(r))
            if vein: c = (0.08, 0.05, 0.04)
            cv.set(x, y, c + (1.0,))
    return cv


def butterfly():
    """A monarch butterfly, body along z (head at +z), wings flapping; the
    caterpillar it grows from is the mesh part "Caterpillar". The wings are
    one skinned mesh on two bones a side, a root at the body and a tip bone
    further out that lags behind the beat, so each wing bends as it flaps."""
    g = Glb()
    wing_tex = g.texture("Wing", monarch_wing(128, 128))
    wing = g.material("Wing", (1, 1, 1), texture=wing_tex, double_sided=True, roughness=0.6)
    body_mat = g.material("Body", (0.1, 0.08, 0.07), roughness=0.5)
    larva = g.material("Caterpillar", (0.55, 0.8, 0.25), roughness=0.6)
    body = tube([(0, 0, -0.35 + 0.6 * k / 12) for k in range(13)], lambda t: 0.035 + 0.02 * math.sin(math.pi * min(1, t * 1.3)), 10)
    body.extend(sphere(0.05, 10, 14, centre=(0, 0, 0.29)))
    for side in (-1, 1):
        body.extend(tube(arc((side * 0.02, 0.03, 0.31), (side * 0.08, 0.15, 0.4), (side * 0.15, 0.2, 0.52), 10), 0.007, 5))
        body.extend(sphere(0.015, 6, 8, centre=(side * 0.15, 0.2, 0.52)))
    fore = [(0.0, 0.0), (0.2, 0.25), (0.5, 0.42), (0.62, 0.35), (0.55, 0.1), (0.3, -0.08), (0.05, -0.05)]
    hind = [(0.0, 0.0), (0.08, -0.02), (0.38, -0.12), (0.45, -0.3), (0.3, -0.45), (0.1, -0.35), (0.0, -0.15)]

    def wing_mesh(side):
        m = slab(fore, 0.006).extend(slab(hind, 0.006))
        # The slabs lie in xy; lay them flat (xz), the fore wing towards the head.
        m.positions = [(side * p[0], p[2], p[1] + 0.05) for p in m.positions]
        m.normals = [(side * n[0], n[2], n[1]) for n in m.normals]
        if side < 0:
            for t in range(0, len(m.indices), 3):
                m.indices[t + 1], m.indices[t + 2] = m.indices[t + 2], m.indices[t + 1]
        return m
    # Joints 0 and 1 the left wing's root and tip, 2 and 3 the right's.
    tip_at = 0.28
    wings = Mesh()
    wings.skin = []
    for side, root in ((-1, 0), (1, 2)):
        m = wing_mesh(side)
        for p in m.positions:
            out = clamp((abs(p[0]) - 0.1) / 0.3)
            out = out * out * (3 - 2 * out)
            wings.skin.append([(root, 1 - out), (root + 1, out)])
        wings.extend(m)
    wings_mesh = g.mesh("Wings", [(wings, wing)])
    segments = sphere(0.07, 10, 12, centre=(0, 0.07, -0.3))
    for k in range(1, 9):
        segments.extend(sphere(0.075 - 0.002 * k, 10, 12, centre=(0, 0.075 + 0.01 * math.sin(k), -0.3 + 0.075 * k)))
    g.mesh("Caterpillar", [(segments, larva)])
    tl = g.node("WingLeftTip", t=(-tip_at, 0, 0))
    tr = g.node("WingRightTip", t=(tip_at, 0, 0))
    wl = g.node("WingLeft", children=[tl])
    wr = g.node("WingRight", children=[tr])
    skin = g.skin([wl, tl, wr, tr], [(0, 0, 0), (-tip_at, 0, 0), (0, 0, 0), (tip_at, 0, 0)])
    # Tipped towards the viewer, so the wings show their pattern.
    g.node("Butterfly", root=True, r=quat_axis((1, 0, 0), 35),
           children=[g.node("Body", mesh=g.mesh("Body", [(body, body_mat)])), wl, wr, g.node("Wings", mesh=wings_mesh, skin=skin)])
    times = [0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6]
    beat = (25, -12, -50, -12, 25, 25, 25)
    # The tips bend against the beat's motion and straighten at its turns.
    lag = (0, 22, 10, -22, -10, 0, 0)
    g.animation("Flap", [(wl, "rotation", times, [quat_axis((0, 0, 1), a) for a in beat]),
                         (wr, "rotation", times, [quat_axis((0, 0, 1), -a) for a in beat]),
                         (tl, "rotation", times, [quat_axis((0, 0, 1), a) for a in lag]),
                         (tr, "rotation", times, [quat_axis((0, 0, 1), -a) for a in lag])])
    return g


def monarch_wing(w, h):
    """A monarch's wings: orange cells between a few black veins, a black rim
    with white dots. u runs out from the body, v from the front edge back."""
    cv = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            u, v = (x + 0.5) / w, (y + 0.5) / h
            r = math.hypot(u, (v - 0.45) * 0.9)
            a = math.atan2(v - 0.45, u + 0.05)
            c = mix((1.0, 0.6, 0.08), (0.95, 0.42, 0.02), clamp(r * 1.1))
            if abs(math.sin(a * 3.5)) < 0.06 and 0.1 < r < 0.8: c = (0.08, 0.05, 0.04)
            if r > 0.66 or v < 0.05 or v > 0.95 or u > 0.93:
                c = (0.08, 0.05, 0.04)
                if (x // 6 + y // 6) % 2 == 0 and math.hypot((x % 6) - 2.5, (y % 6) - 2.5) < 1.6: c = (0.97, 0.95, 0.9)
            cv.set(x, y, c + (1.0,))
    return cv.png_bytes(alpha=False)


CELL_STAGES = ["interphase", "prophase", "metaphase", "anaphase", "telophase"]


def chromosome(centre, angle, size=0.1, colour_split=False):
    """An X of two sister chromatids, turned `angle` radians about z."""
    m = None
    for s_ in (-1, 1):
        c, d = math.cos(angle), math.sin(angle)
        a = (centre[0] + (s_ * 0.35 * size) * c - size * d * 0.0, centre[1] + s_ * 0.35 * size * d, centre[2])
        path = [(a[0] - size * d * t + s_ * 0.25 * size * abs(t) * c, a[1] + size * c * t + s_ * 0.25 * size * abs(t) * d, a[2])
                for t in [k / 6 - 1 for k in range(13)]]
        arm = tube(path, 0.022, 8)
        m = arm if m is None else m.extend(arm)
    return m


def cell(stage):
    """One stage of a dividing cell, about 1 across: a clear membrane, and the
    nucleus, chromosomes and spindle as the stage has them."""
    g = Glb()
    membrane = g.material("Membrane", (0.95, 0.75, 0.8, 0.35), alpha="blend", roughness=0.3)
    cytoplasm = g.material("Nucleus", (0.55, 0.35, 0.75, 0.8), alpha="blend", roughness=0.4)
    dna = g.material("Chromosome", (0.85, 0.15, 0.45), roughness=0.4)
    spindle = g.material("Spindle", (0.95, 0.95, 0.7), emissive=(0.25, 0.25, 0.15))
    k = CELL_STAGES.index(stage)
    pinch = 0.0 if k < 4 else 0.55
    stretch = (1.0, 1.0, 1.0) if k < 3 else (1.25, 0.9, 0.9) if k == 3 else (1.5, 0.85, 0.85)

    def shape(d):
        return 1 - pinch * math.exp(-(d[0] ** 2) / 0.05) + 0.02 * (fbm(d[0] * 3, d[1] * 3, d[2] * 3, 2, 51) - 0.5)
    parts = [(sphere(0.5, 25, 33, displace=shape, squash=stretch), membrane)]
    if k == 0:
        parts.append((sphere(0.22, 17, 25, displace=lambda d: 1 + 0.05 * fbm(d[0] * 4, d[1] * 4, d[2] * 4, 2, 53)), cytoplasm))
        threads = None
        for n in range(6):
            a = n * 1.1
            path = [(0.14 * math.cos(a + t * 3) * math.sin(t * 2 + n), 0.14 * math.sin(a + t * 2.5), 0.12 * math.cos(t * 3 + n)) for t in [j / 11 for j in range(12)]]
            t_ = tube(path, 0.012, 6)
            threads = t_ if threads is None else threads.extend(t_)
        parts.append((threads, dna))
    else:
        xs = {1: [(-0.12, 0.1), (0.1, 0.12), (-0.05, -0.12), (0.12, -0.05)], 2: [(0.0, y) for y in (-0.24, -0.08, 0.08, 0.24)]}
        dnas = None
        if k in xs:
            for n, (x, y) in enumerate(xs[k]):
                c = chromosome((x, y, 0.0), 0.6 * n if k == 1 else math.pi / 2, 0.1)
                dnas = c if dnas is None else dnas.extend(c)
            if k == 1: parts.append((sphere(0.25, 17, 25), cytoplasm))
        else:
            apart = 0.3 if k == 3 else 0.5
            for side in (-1, 1):
                for y in (-0.2, -0.07, 0.07, 0.2):
                    arm = tube([(side * (apart - 0.12 * abs(t)), y + 0.05 * t, 0.0) for t in [j / 6 - 1 for j in range(13)]], 0.022, 8)
                    dnas = arm if dnas is None else dnas.extend(arm)
            if k == 4:
                for side in (-1, 1):
                    parts.append((sphere(0.16, 15, 21, centre=(side * 0.5, 0, 0)), cytoplasm))
        parts.append((dnas, dna))
        if k in (2, 3):
            fibres = None
            pole = 0.45 if k == 2 else 0.6
            for side in (-1, 1):
                for y in (-0.24, -0.08, 0.08, 0.24):
                    end = (0.0 if k == 2 else side * 0.3, y, 0.0)
                    f = tube([(side * pole * (1 - t) + end[0] * t, end[1] * t, 0.0) for t in [j / 5 for j in range(6)]], 0.006, 4)
                    fibres = f if fibres is None else fibres.extend(f)
                fibres.extend(sphere(0.03, 8, 10, centre=(side * pole, 0, 0)))
            parts.append((fibres, spindle))
    name = stage.capitalize()
    g.node(name, mesh=g.mesh(name, parts), root=True)
    return g


def fertilisation():
    """An egg cell with its jelly coat and sperm cells swimming towards it."""
    g = Glb()
    coat = g.material("Coat", (0.95, 0.9, 0.7, 0.35), alpha="blend")
    egg = g.material("Egg", (0.98, 0.85, 0.7), roughness=0.5)
    nucleus = g.material("Nucleus", (0.75, 0.45, 0.6))
    sperm = g.material("Sperm", (0.9, 0.9, 0.95), roughness=0.4)
    cells = None
    for k in range(5):
        a = -0.6 + 0.3 * k
        head = (math.cos(a) * 0.75, math.sin(a) * 0.75, 0.05 * k)
        h = sphere(0.04, 7, 9, centre=head, squash=(1.5, 1, 1))
        tail = tube([(head[0] + math.cos(a) * 0.05 * j, head[1] + math.sin(a) * 0.05 * j + 0.02 * math.sin(j), head[2]) for j in range(1, 8)], 0.008, 4)
        part_ = h.extend(tail)
        cells = part_ if cells is None else cells.extend(part_)
    g.node("Fertilisation", root=True, children=[
        g.node("Egg", mesh=g.mesh("Egg", [(sphere(0.4, 21, 29), egg), (sphere(0.12, 11, 15, centre=(0.1, 0.08, 0.25)), nucleus),
                                           (sphere(0.48, 21, 29), coat)])),
        g.node("Sperm", mesh=g.mesh("Sperm", [(cells, sperm)]))])
    return g
