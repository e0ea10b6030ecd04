"""The lesson models, written as glTF files into content/models/: a heart, an
eye with its lens, a volcano, the Earth with a day/night texture and the
Moon, a butterfly, a cell dividing, circuit parts with lamps, a thermometer, a
dam. Each is built from procedural meshes (shapes.py) with coloured and
textured materials; each is about one unit across, centred on the origin
unless it stands on the ground (y = 0), its front facing +z.

Run before the lesson scripts that place the models:
    python3 tools/demo-content/models.py
"""
import math
import os

from gltf_writer import Glb, Mesh
from paint import Canvas, clamp, mix
from scene_kit import C
from shapes import TAU, box, fbm, flat_cap, lathe, moved, noise3, norm, slab, sphere, sphere_patch, terrain, tube

MODELS = f"{C}/models"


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


def heart():
    g = Glb()
    muscle_tex = g.texture("Muscle", texture(64, 64, lambda u, v: mix(
        (0.55, 0.08, 0.1), (0.8, 0.2, 0.2), clamp(0.4 + 0.8 * (fbm(u * 6, v * 18, 0.5, 3, 3) - 0.5)))))
    muscle = g.material("Muscle", (1, 1, 1), texture=muscle_tex, roughness=0.5)
    artery = g.material("Artery", (0.85, 0.15, 0.15), roughness=0.4)
    vein = g.material("Vein", (0.25, 0.35, 0.8), roughness=0.4)

    def body_shape(d):
        x, y, z = d
        # Wide at the base, narrowing to the apex; a groove down the front between the ventricles.
        taper = 1 - 0.5 * max(0.0, -y) ** 1.4
        groove = 1 - 0.06 * math.exp(-((x - 0.2 * y) ** 2) / 0.008) * max(0.0, z)
        return taper * groove * (1 + 0.04 * (fbm(x * 3, y * 3, z * 3, 2, 1) - 0.5))
    body = sphere(0.42, 28, 36, body_shape, squash=(1.05, 1.15, 0.85))
    # The atria sit behind and above the ventricles, the ear-like auricles in front of them.
    atria = sphere(0.2, 14, 18, centre=(-0.16, 0.3, -0.12), squash=(1.0, 0.8, 1.0)).extend(
        sphere(0.19, 14, 18, centre=(0.14, 0.32, -0.14), squash=(1.0, 0.8, 1.0)))
    atria.extend(sphere(0.09, 10, 12, centre=(-0.3, 0.3, 0.12), squash=(1.2, 0.7, 0.6)))
    atria.extend(sphere(0.08, 10, 12, centre=(0.28, 0.34, 0.12), squash=(1.2, 0.7, 0.6)))
    # The aorta rises from the middle and arches back over to the body's left (+x), then down.
    aorta = tube(arc((0.0, 0.3, 0.0), (0.0, 0.95, 0.05), (0.28, 0.6, -0.25), 18), 0.085, 14)
    aorta.extend(tube([(0.28, 0.6, -0.25), (0.3, 0.25, -0.3), (0.28, -0.1, -0.32)], 0.075, 14))
    for x in (-0.12, -0.02, 0.08):
        aorta.extend(tube(arc((x * 0.5 + 0.02, 0.76, 0.0), (x, 0.9, 0.0), (x * 1.6, 1.0, 0.02), 8), 0.028, 8))
    pulmonary = tube(arc((0.1, 0.28, 0.22), (0.2, 0.68, 0.24), (0.38, 0.6, 0.0), 16), 0.075, 14)
    pulmonary.extend(tube(arc((0.2, 0.6, 0.2), (0.0, 0.72, 0.1), (-0.22, 0.62, 0.02), 10), 0.045, 10))
    cava = tube([(-0.26, 0.25, -0.08), (-0.28, 0.6, -0.08), (-0.28, 0.88, -0.08)], 0.065, 12)
    cava.extend(tube([(-0.22, -0.05, -0.18), (-0.28, -0.35, -0.22)], 0.06, 12))
    def on_surface(d, lift=0.012):
        d = norm(d)
        r = 0.42 * body_shape(d) + lift
        return (d[0] * r * 1.05, d[1] * r * 1.15, d[2] * r * 0.85)
    coronary = tube([on_surface((0.08 + 0.12 * t, 0.45 - 1.3 * t, 0.9)) for t in [k / 11 for k in range(12)]], 0.016, 6)
    coronary.extend(tube([on_surface((-0.3 - 0.5 * t, 0.45 - 0.9 * t, 0.8 - 0.3 * t)) for t in [k / 9 for k in range(10)]], 0.014, 6))
    # The apex points down and to the body's left, as in the chest; the great vessels stay upright.
    tilt = math.radians(22)

    def tilted(m):
        c, s_ = math.cos(tilt), math.sin(tilt)
        m.positions = [(p[0] * c - p[1] * s_, p[0] * s_ + p[1] * c, p[2]) for p in m.positions]
        m.normals = [(n[0] * c - n[1] * s_, n[0] * s_ + n[1] * c, n[2]) for n in m.normals]
        return m
    body, atria, coronary = tilted(body), tilted(atria), tilted(coronary)
    mesh = g.mesh("Heart", [(body.extend(atria), muscle), (aorta, artery), (pulmonary, vein), (cava, vein), (coronary, artery)])
    g.node("Heart", mesh=mesh, root=True)
    return g


def eye():
    """An eyeball with a quarter cut away, so the lens (eye_lens.glb) shows inside."""
    g = Glb()
    sclera_tex = g.texture("Sclera", texture(128, 64, lambda u, v: mix((0.97, 0.95, 0.92), (0.85, 0.3, 0.3),
        clamp((abs(0.5 - v) * 2) ** 3 * 0.4 + (0.6 if abs(fbm(u * 20, v * 8, 1, 3, 5) - 0.5) < 0.02 and abs(v - 0.5) > 0.2 else 0)))))
    iris_tex = g.texture("Iris", texture(64, 64, lambda u, v: (lambda r, a: (0.02, 0.02, 0.03) if r < 0.17 else mix(
        (0.15, 0.45, 0.6), (0.45, 0.3, 0.12), clamp((0.45 - r) * 2.2 + 0.25 * (noise3(a * 5, r * 8, 0, 7) - 0.5))) if r < 0.5 else (0.9, 0.9, 0.9))(
        math.hypot(u - 0.5, v - 0.5), math.atan2(v - 0.5, u - 0.5))))
    sclera = g.material("Sclera", (1, 1, 1), texture=sclera_tex, roughness=0.4)
    inside = g.material("Retina", (0.75, 0.25, 0.3), roughness=0.8)
    iris = g.material("Iris", (1, 1, 1), texture=iris_tex, roughness=0.3)
    cornea = g.material("Cornea", (0.8, 0.9, 1.0, 0.3), alpha="blend", roughness=0.05)
    nerve = g.material("OpticNerve", (0.95, 0.85, 0.6))
    muscle = g.material("Muscle", (0.75, 0.2, 0.2), roughness=0.6)
    cut = (TAU * 0.0, TAU * 0.75)  # the quarter facing the viewer's upper right stays open
    outer = sphere_patch(0.5, lon=(math.pi * 0.75, math.pi * 0.75 + TAU * 0.75), rings=24, segments=36)
    inner = sphere_patch(0.47, lon=(math.pi * 0.75, math.pi * 0.75 + TAU * 0.75), rings=24, segments=36, inward=True)
    # The cut faces: two half discs between the shells.
    del cut
    # The iris: a cap just outside the white around +z, its picture laid out radially.
    iris_disc = sphere_patch(0.503, lat=(0.0, 0.46), rings=8, segments=33)
    for k, p in enumerate(iris_disc.positions):
        iris_disc.uvs[k] = (0.5 + p[0] / 0.44, 0.5 - p[2] / 0.44)
    iris_disc.positions = [(p[0], -p[2], p[1]) for p in iris_disc.positions]
    iris_disc.normals = [(n[0], -n[2], n[1]) for n in iris_disc.normals]
    bulge = sphere_patch(0.28, lat=(0.0, 0.75), rings=8, segments=24, centre=(0, 0, 0.0))
    bulge = moved(bulge, (0, 0, 0))
    # Turn the cap (pole up) to face +z.
    bulge.positions = [(p[0], -p[2], p[1] + 0.28) for p in bulge.positions]
    bulge.normals = [(n[0], -n[2], n[1]) for n in bulge.normals]
    optic = tube([(0.05, -0.05, -0.45), (0.08, -0.1, -0.7), (0.1, -0.12, -0.95)], 0.08, 12)
    muscles = tube(arc((0, 0.48, 0.15), (0, 0.6, -0.2), (0.02, 0.3, -0.8), 10), 0.05, 8)
    muscles.extend(tube(arc((0, -0.48, 0.15), (0, -0.6, -0.2), (0.02, -0.3, -0.8), 10), 0.05, 8))
    muscles.extend(tube(arc((-0.48, 0, 0.15), (-0.6, 0, -0.2), (-0.3, 0.02, -0.8), 10), 0.05, 8))
    mesh = g.mesh("Eyeball", [(outer, sclera), (inner, inside), (iris_disc, iris), (bulge, cornea), (optic, nerve), (muscles, muscle)])
    g.node("Eyeball", mesh=mesh, root=True)
    return g


def eye_lens():
    """The eye's lens: a clear biconvex disc facing +z, 0.36 across."""
    g = Glb()
    lens = g.material("Lens", (0.75, 0.85, 1.0, 0.6), alpha="blend", roughness=0.05)
    profile = [(0.0, -0.09)] + [(0.18 * math.sin(a), -0.09 * math.cos(a)) for a in [math.pi / 2 * k / 8 for k in range(1, 9)]]
    profile += [(0.18 * math.sin(a), 0.09 * math.cos(a)) for a in [math.pi / 2 * k / 8 for k in range(7, -1, -1)]]
    body = lathe(profile, 32)
    body.positions = [(p[0], -p[2], p[1]) for p in body.positions]
    body.normals = [(n[0], -n[2], n[1]) for n in body.normals]
    mesh = g.mesh("Lens", [(body, lens)])
    g.node("Lens", mesh=mesh, root=True)
    return g


def volcano():
    """A volcano standing on y = 0, about 1 across and 0.55 high, lava in its crater and down one flank."""
    g = Glb()
    rock_tex = g.texture("Rock", texture(128, 128, lambda u, v: mix(mix((0.35, 0.5, 0.2), (0.45, 0.33, 0.24), clamp((0.95 - v) * 4)),
        (0.28, 0.24, 0.22), clamp((0.6 - v) * 2.5)) if True else None))
    rock = g.material("Rock", (1, 1, 1), texture=rock_tex, roughness=0.95)
    lava = g.material("Lava", (1.0, 0.45, 0.05), emissive=(1.0, 0.35, 0.0), roughness=0.6)
    ash = g.material("Grass", (0.3, 0.45, 0.18), roughness=1.0)

    def h(r):
        return 0.55 * (1 - r) ** 1.6 if r < 0.92 else 0.0
    profile = [(0.5 * (1 - k / 20) + 0.06 * (k / 20), 0.55 * (k / 20) ** 0.8) for k in range(21)]
    profile = [(0.52, 0.0)] + [(0.5 - 0.44 * t ** 0.7, 0.55 * t) for t in [k / 20 for k in range(1, 21)]] + [(0.05, 0.5), (0.0, 0.48)]
    mountain = lathe(profile, 48)
    for k, (p, uv) in enumerate(zip(mountain.positions, mountain.uvs)):
        n = fbm(p[0] * 6, p[1] * 6, p[2] * 6, 3, 11) - 0.5
        r = math.hypot(p[0], p[2])
        s = 1 + 0.18 * n if r > 0.07 else 1.0
        mountain.positions[k] = (p[0] * s, p[1] * (1 + 0.08 * n) if p[1] > 0.01 else 0.0, p[2] * s)
        mountain.uvs[k] = (uv[0], 1 - p[1] / 0.55)
    from shapes import smooth
    smooth(mountain)
    crater = moved(flat_cap([(0.062 * math.sin(a), 0.0, 0.062 * math.cos(a)) for a in [TAU * k / 24 for k in range(25)]], (0, 1, 0), (0, 0, 0)), (0, 0.5, 0))
    flow = tube([(0.0, 0.52, 0.05), (0.02, 0.42, 0.13), (-0.01, 0.3, 0.22), (0.03, 0.18, 0.31), (0.02, 0.06, 0.42)], lambda t: 0.03 * (1 - 0.4 * t), 8)
    flow2 = tube([(0.04, 0.5, 0.0), (0.14, 0.4, -0.05), (0.24, 0.28, -0.06), (0.34, 0.12, -0.1)], lambda t: 0.025 * (1 - 0.5 * t), 8)
    ground = lathe([(0.8, -0.02), (0.65, -0.005), (0.5, 0.0)], 48)
    mesh = g.mesh("Mountain", [(mountain, rock)])
    lava_mesh = g.mesh("Lava", [(crater.extend(flow).extend(flow2), lava)])
    ground_mesh = g.mesh("Ground", [(ground, ash)])
    g.node("Volcano", root=True, children=[g.node("Mountain", mesh=mesh), g.node("Lava", mesh=lava_mesh), g.node("Ground", mesh=ground_mesh)])
    return g


# Rough outlines of the continents as (longitude, latitude) degrees.
CONTINENTS = [
    [(-168, 66), (-140, 70), (-95, 72), (-80, 63), (-60, 55), (-66, 45), (-80, 32), (-81, 25), (-97, 27), (-97, 18), (-87, 15),
     (-80, 8), (-92, 15), (-105, 20), (-117, 32), (-124, 41), (-124, 49), (-135, 58), (-152, 60), (-165, 55)],
    [(-80, 9), (-60, 10), (-50, 0), (-35, -6), (-40, -22), (-58, -38), (-66, -55), (-74, -50), (-72, -30), (-80, -5)],
    [(-17, 21), (-5, 36), (10, 37), (32, 31), (35, 28), (43, 12), (51, 12), (40, -15), (35, -25), (20, -35), (12, -18),
     (9, 4), (-8, 5), (-17, 14)],
    [(-10, 36), (-9, 43), (-1, 49), (8, 54), (5, 61), (15, 69), (28, 71), (60, 70), (80, 73), (110, 77), (140, 72), (170, 70),
     (180, 66), (160, 60), (142, 52), (135, 43), (122, 40), (122, 30), (110, 20), (105, 10), (100, 3), (98, 16), (92, 22),
     (80, 15), (77, 8), (72, 20), (57, 25), (50, 30), (35, 36), (28, 37), (20, 40), (12, 44), (10, 40), (0, 39)],
    [(114, -22), (122, -18), (130, -12), (137, -12), (142, -11), (146, -19), (153, -27), (150, -37), (140, -38), (130, -32),
     (115, -34)],
    [(-180, -72), (-120, -74), (-60, -64), (0, -70), (60, -67), (120, -66), (180, -72), (180, -90), (-180, -90)],
    [(-55, 60), (-45, 60), (-20, 70), (-20, 82), (-60, 83), (-73, 78), (-58, 70)],
]


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (ax, ay), (bx, by) = poly[i], poly[(i + 1) % len(poly)]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax: hit = not hit
    return hit


def land_at(lon, lat):
    """How much land is at a place: 1 inside a continent, with ragged coasts."""
    wob = 9 * (fbm(lon / 25, lat / 25, 3.0, 3, 17) - 0.5)
    return any(inside(c, lon + wob, lat + wob * 0.7) for c in CONTINENTS)


def earth_pictures(w, h):
    day, night = Canvas(w, h), Canvas(w, h)
    for y in range(h):
        lat = 90 - 180 * (y + 0.5) / h
        for x in range(w):
            lon = -180 + 360 * (x + 0.5) / w
            land = land_at(lon, lat)
            n = fbm(lon / 12, lat / 12, 1.0, 4, 23)
            ice = abs(lat) > 72 - 6 * n
            if ice:
                c = (0.93, 0.95, 0.98)
            elif land:
                dry = clamp(1 - abs(abs(lat) - 24) / 14) * 0.8 + 0.3 * (n - 0.5)
                c = mix(mix((0.16, 0.42, 0.15), (0.35, 0.5, 0.2), n), (0.76, 0.65, 0.42), clamp(dry))
            else:
                c = mix((0.03, 0.12, 0.38), (0.08, 0.3, 0.58), clamp(0.5 + (n - 0.5) * 1.5))
            cloud = clamp((fbm(lon / 18 + 3, lat / 9, 5.0, 4, 29) - 0.56) * 4)
            day.set(x, y, mix(c, (1, 1, 1), cloud * 0.8) + (1.0,))
            lights = land and not ice and noise3(lon * 1.3, lat * 1.3, 0, 31) > 0.72 and abs(lat) < 60
            nc = (1.0, 0.82, 0.45) if lights else mix((0.01, 0.02, 0.06), (0.02, 0.04, 0.08), 1.0 if land else 0.0)
            night.set(x, y, nc + (1.0,))
    return day, night


def earth():
    """The Earth (radius 0.5) with its day picture, the night side shell and the Moon."""
    g = Glb()
    day, night = earth_pictures(256, 128)
    day_tex = g.texture("EarthDay", day.png_bytes(alpha=False))
    night_tex = g.texture("EarthNight", night.png_bytes(alpha=False))
    moon_tex = g.texture("MoonSurface", moon_picture(128, 64).png_bytes(alpha=False))
    day_mat = g.material("EarthDay", (1, 1, 1), texture=day_tex, roughness=0.6)
    night_mat = g.material("EarthNight", (1, 1, 1), texture=night_tex, emissive=(0.3, 0.25, 0.15))
    moon_mat = g.material("Moon", (1, 1, 1), texture=moon_tex, roughness=0.9)
    globe = sphere(0.5, 33, 65)
    shell = sphere(0.505, 33, 65)
    moon = sphere(0.5, 25, 41, displace=crater_field)
    earth_mesh = g.mesh("Earth", [(globe, day_mat)])
    night_mesh = g.mesh("NightSide", [(shell, night_mat)])
    moon_mesh = g.mesh("Moon", [(moon, moon_mat)])
    g.node("Earth", root=True, children=[g.node("Globe", mesh=earth_mesh, r=quat_axis((0, 0, 1), 23.4)),
                                         g.node("Moon", mesh=moon_mesh, t=(1.6, 0.2, 0), s=(0.27, 0.27, 0.27))])
    # Parts only, placed by the lesson: shells a little apart, so overlays never fight for depth.
    g.mesh("NightSideOuter", [(sphere(0.51, 33, 65), night_mat)])
    g.mesh("MoonGlow", [(sphere(0.515, 33, 65), night_mat)])
    g.node("Night", mesh=night_mesh)
    return g


CRATERS = [((math.cos(a) * math.cos(b), math.sin(b), math.sin(a) * math.cos(b)), r)
           for a, b, r in [(0.3, 0.4, 0.25), (1.9, -0.3, 0.18), (3.1, 0.9, 0.2), (4.2, -0.8, 0.3), (5.3, 0.1, 0.15),
                           (2.5, 0.2, 0.12), (0.9, -1.0, 0.22), (3.8, 0.3, 0.1), (5.9, -0.5, 0.14), (1.2, 1.2, 0.16)]]


def crater_field(d):
    out = 1.0 + 0.02 * (fbm(d[0] * 4, d[1] * 4, d[2] * 4, 3, 41) - 0.5)
    for c, r in CRATERS:
        t = math.acos(max(-1.0, min(1.0, d[0] * c[0] + d[1] * c[1] + d[2] * c[2]))) / r
        if t < 1.0: out -= 0.04 * (1 - t * t)
        elif t < 1.3: out += 0.015 * (1.3 - t) / 0.3
    return out


def moon_picture(w, h):
    cv = Canvas(w, h)
    for y in range(h):
        lat = math.pi / 2 - math.pi * (y + 0.5) / h
        for x in range(w):
            lon = TAU * (x + 0.5) / w
            d = (-math.cos(lat) * math.sin(lon), math.sin(lat), -math.cos(lat) * math.cos(lon))
            mare = clamp((fbm(d[0] * 2 + 5, d[1] * 2, d[2] * 2, 3, 43) - 0.5) * 4)
            v = 0.72 - 0.3 * mare + 0.12 * (fbm(d[0] * 9, d[1] * 9, d[2] * 9, 3, 47) - 0.5) + 0.25 * (crater_field(d) - 1)
            cv.set(x, y, (v, v * 0.98, v * 0.95, 1.0))
    return cv


def moon():
    g = Glb()
    moon_tex = g.texture("MoonSurface", moon_picture(128, 64).png_bytes(alpha=False))
    moon_mat = g.material("Moon", (1, 1, 1), texture=moon_tex, roughness=0.9)
    g.node("Moon", mesh=g.mesh("Moon", [(sphere(0.5, 25, 41, displace=crater_field), moon_mat)]), root=True)
    return g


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


def circuit():
    """The circuit board: a wooden base with a battery, a lamp socket and
    terminals; the parts the lesson lights and moves are mesh parts: "Bulb",
    "Coil", "Wires", "Lever" and "Marker"."""
    g = Glb()
    wood_tex = g.texture("Wood", texture(64, 64, lambda u, v: mix((0.62, 0.43, 0.25), (0.5, 0.33, 0.18),
        clamp(0.5 + 0.5 * math.sin(u * 40 + 6 * fbm(u * 3, v * 3, 0, 3, 61))))))
    wood = g.material("Wood", (1, 1, 1), texture=wood_tex, roughness=0.8)
    metal = g.material("Metal", (0.75, 0.75, 0.78), metallic=0.9, roughness=0.3)
    casing = g.material("Casing", (0.15, 0.15, 0.17), roughness=0.5)
    label = g.material("Label", (0.95, 0.7, 0.1), roughness=0.5)
    base = box((2.0, 0.08, 1.2), (0, -0.84, 0))
    cell_body = lathe([(0.0, 0.0), (0.16, 0.0), (0.16, 0.5), (0.0, 0.5)], 24)
    cell_body = moved(cell_body, (0.0, 0.0, 0.0))
    cell_body.positions = [(p[1] - 0.25 - 0.9, -0.64 + p[0] * 0 + (p[2]), p[0]) for p in cell_body.positions] if False else cell_body.positions
    battery = moved(lathe([(0.0, 0.0), (0.16, 0.0), (0.16, 0.34), (0.0, 0.34)], 24), (-0.75, -0.8, -0.35))
    band = moved(lathe([(0.165, 0.0), (0.165, 0.14)], 24), (-0.75, -0.62, -0.35))
    nub = moved(lathe([(0.0, 0.0), (0.05, 0.0), (0.05, 0.05), (0.0, 0.05)], 12), (-0.75, -0.46, -0.35))
    socket = moved(lathe([(0.0, 0.0), (0.12, 0.0), (0.1, 0.12), (0.07, 0.22), (0.0, 0.22)], 20), (0.6, -0.8, 0.0))
    posts = None
    for x, z in ((-0.6, 0.0), (0.0, -0.5), (0.6, -0.35)):
        p = moved(lathe([(0.0, 0.0), (0.05, 0.0), (0.05, 0.1), (0.0, 0.1)], 12), (x, -0.8, z))
        posts = p if posts is None else posts.extend(p)
    board = g.mesh("Board", [(base, wood), (battery, casing), (band, label), (nub.extend(socket).extend(posts), metal)])
    bulb = lathe([(0.0, -0.2), (0.06, -0.2), (0.06, -0.12), (0.14, 0.0), (0.17, 0.12), (0.14, 0.24), (0.07, 0.3), (0.0, 0.31)], 24)
    g.mesh("Bulb", [(bulb, g.material("Glass", (1, 1, 0.85, 0.7), alpha="blend"))])
    coil = tube([(0.1 * math.cos(t * TAU * 8), -0.2 + 0.4 * t, 0.1 * math.sin(t * TAU * 8)) for t in [k / 160 for k in range(161)]], 0.015, 6)
    coil.extend(moved(lathe([(0.0, -0.25), (0.07, -0.25), (0.07, 0.25), (0.0, 0.25)], 16)))
    g.mesh("Coil", [(coil, metal)])
    wire_path = [(-0.75, -0.35, -0.35), (-0.75, -0.72, -0.6), (-0.6, -0.72, -0.3), (-0.6, -0.5, 0.0), (-0.6, -0.2, 0.0), (-0.3, 0.1, 0.0),
                 (0.3, 0.3, 0.0), (0.6, 0.3, 0.0), (0.75, -0.3, 0.0), (0.6, -0.72, -0.35), (0.2, -0.72, -0.5), (0.0, -0.72, -0.5),
                 (-0.4, -0.72, -0.5), (-0.75, -0.72, -0.5)]
    smooth_path = []
    for i in range(len(wire_path) - 1):
        for t in range(6):
            smooth_path.append(tuple(wire_path[i][j] + (wire_path[i + 1][j] - wire_path[i][j]) * t / 6 for j in range(3)))
    smooth_path.append(wire_path[-1])
    g.mesh("Wires", [(tube(smooth_path, 0.018, 6), casing)])
    lever = box((0.5, 0.04, 0.08), (0.22, 0.0, 0.0)).extend(moved(lathe([(0.0, 0.0), (0.04, 0.0), (0.04, 0.1), (0.0, 0.1)], 10), (0.45, 0.0, 0.0)))
    g.mesh("Lever", [(lever, metal)])
    g.mesh("Marker", [(sphere(0.5, 12, 16), metal)])
    g.node("Board", mesh=board, root=True)
    return g


def thermometer():
    """A glass thermometer 2 high standing on y = 0: the tube ("Tube"), the
    column it holds (the part "Column": a cylinder 1 high and 1 across,
    centred), a scale board, and the hot and cold things it measures ("Hot",
    "Ice")."""
    g = Glb()
    ticks = Canvas(32, 256, (0.97, 0.97, 0.95, 1))
    for k in range(21):
        y = int(240 - k * 11.2)
        ticks.line(4, y, 26 if k % 5 == 0 else 16, y, 2 if k % 5 == 0 else 1, (0.1, 0.1, 0.15, 1))
    ticks.rounded(2, 2, 30, 254, 4, (0.2, 0.35, 0.8, 0.15))
    scale_tex = g.texture("Scale", ticks.png_bytes(alpha=False), clamp=True)
    board_mat = g.material("Scale", (1, 1, 1), texture=scale_tex, roughness=0.6)
    glass = g.material("Glass", (0.85, 0.92, 1.0, 0.35), alpha="blend", roughness=0.05)
    red = g.material("Mercury", (0.85, 0.1, 0.1), roughness=0.3)
    profile = [(0.0, -0.02)] + [(0.2 * math.sin(a), 0.16 - 0.18 * math.cos(a)) for a in [math.pi * k / 12 for k in range(1, 10)]]
    profile += [(0.11, 0.32), (0.11, 2.0), (0.08, 2.1), (0.0, 2.12)]
    tube_mesh = g.mesh("Tube", [(lathe(profile, 28), glass)])
    bulb = g.mesh("Bulb", [(sphere(0.15, 13, 17, centre=(0, 0.14, 0)), red)])
    g.mesh("Column", [(lathe([(0.0, -0.5), (0.5, -0.5), (0.5, 0.5), (0.0, 0.5)], 20), red)])
    board = g.mesh("Scale", [(box((0.24, 1.7, 0.02), (0, 1.15, -0.16)), board_mat)])
    g.mesh("Hot", [(sphere(0.28, 17, 25, displace=lambda d: 1 + 0.04 * fbm(d[0] * 5, d[1] * 5, d[2] * 5, 2, 71)),
                    g.material("HotMetal", (1.0, 0.45, 0.1), emissive=(0.6, 0.15, 0.0)))])
    ice = box((0.42, 0.42, 0.42))
    for k, p in enumerate(ice.positions):
        n = 1 + 0.04 * (noise3(p[0] * 9, p[1] * 9, p[2] * 9, 73) - 0.5)
        ice.positions[k] = (p[0] * n, p[1] * n, p[2] * n)
    g.mesh("Ice", [(ice, g.material("Ice", (0.75, 0.9, 1.0, 0.7), alpha="blend", roughness=0.1))])
    g.node("Thermometer", root=True, children=[g.node("Tube", mesh=tube_mesh), g.node("Bulb", mesh=bulb), g.node("Scale", mesh=board)])
    return g


def dam():
    """A concrete arch dam across a valley, the lake behind it and the river
    below; about 2 wide, standing on y = 0, the lake at -z."""
    g = Glb()
    concrete_tex = g.texture("Concrete", texture(64, 64, lambda u, v: (lambda n: (0.72 * n + 0.1, 0.71 * n + 0.1, 0.68 * n + 0.1))(
        0.8 + 0.2 * fbm(u * 8, v * 8, 0, 3, 81) - (0.12 if int(v * 8) != int(v * 8 + 0.06) else 0))))
    concrete = g.material("Concrete", (1, 1, 1), texture=concrete_tex, roughness=0.9)
    ground_tex = g.texture("Valley", texture(64, 64, lambda u, v: mix((0.3, 0.5, 0.2), (0.5, 0.45, 0.35), fbm(u * 6, v * 6, 0, 3, 83))))
    ground = g.material("Valley", (1, 1, 1), texture=ground_tex, roughness=1.0)
    lake = g.material("Lake", (0.15, 0.4, 0.75, 0.85), alpha="blend", roughness=0.1, metallic=0.2)
    river = g.material("River", (0.3, 0.6, 0.9, 0.85), alpha="blend", roughness=0.1)

    def valley(x, z):
        return 0.6 * clamp((abs(x) - 0.35) / 0.6) ** 1.3 + 0.05 * fbm(x * 3, 0, z * 3, 3, 85) - 0.02 - 0.03 * (z > 0) * min(1, z)
    land = terrain((2.4, 2.0), (40, 32), valley)
    wall = None
    for side in (0, 1):
        pass
    # The arch: bent towards the lake, thick at its foot.
    def arch(i, j):
        t = j / 24 * 2 - 1
        x = t * 0.6
        h = i / 8 * 0.55
        thick = 0.12 - 0.08 * (i / 8)
        z = -0.15 * (1 - t * t) + (thick if side_ else 0.0)
        return (x, h, z), (j / 24, 1 - i / 8)
    from shapes import grid
    side_ = 0
    upstream = grid(9, 25, arch, outward=lambda p: (0.0, 0.0, -1.0))
    side_ = 1
    downstream = grid(9, 25, arch, outward=lambda p: (0.0, 0.0, 1.0))
    crest = box((1.25, 0.05, 0.07), (0, 0.57, -0.02))
    wall = upstream.extend(downstream).extend(crest)
    gates = None
    for x in (-0.2, 0.0, 0.2):
        b = box((0.1, 0.1, 0.05), (x, 0.12, 0.1))
        gates = b if gates is None else gates.extend(b)
    lake_mesh = terrain((2.4, 0.9), (8, 4), lambda x, z: 0.45)
    lake_mesh = moved(lake_mesh, (0, 0, -0.6))
    river_mesh = moved(terrain((0.5, 0.9), (4, 6), lambda x, z: 0.01), (0, 0, 0.55))
    g.node("Dam", root=True, children=[
        g.node("Valley", mesh=g.mesh("Valley", [(land, ground)])),
        g.node("Wall", mesh=g.mesh("Wall", [(wall, concrete), (gates, g.material("Gates", (0.3, 0.32, 0.35), metallic=0.7, roughness=0.4))])),
        g.node("Lake", mesh=g.mesh("Lake", [(lake_mesh, lake)])),
        g.node("River", mesh=g.mesh("River", [(river_mesh, river)]))])
    return g


def lungs():
    """Two lungs either side of the windpipe and its bronchi, about 1 high,
    centred; the mesh parts "Lungs" and "Airways"."""
    g = Glb()
    tissue_tex = g.texture("Tissue", texture(64, 64, lambda u, v: mix((0.93, 0.55, 0.6), (0.75, 0.35, 0.42),
        clamp(fbm(u * 10, v * 10, 0, 3, 91) * 1.4 - 0.3))))
    tissue = g.material("Tissue", (1, 1, 1), texture=tissue_tex, roughness=0.6)
    cartilage = g.material("Airway", (0.95, 0.85, 0.8), roughness=0.5)
    both = None
    for side in (-1, 1):
        def lobe(d, side=side):
            inner = max(0.0, -d[0] * side)
            return (1 - 0.45 * inner ** 2) * (1 - 0.25 * max(0.0, d[1]) ** 2) * (1 + 0.04 * (fbm(d[0] * 4, d[1] * 4, d[2] * 4, 2, 93 + side) - 0.5))
        m = sphere(0.3, 21, 29, displace=lobe, centre=(side * 0.24, -0.05, 0), squash=(0.8, 1.35, 0.75))
        both = m if both is None else both.extend(m)
    air = tube([(0, 0.55, 0), (0, 0.35, 0), (0, 0.2, 0)], 0.05, 12)
    for side in (-1, 1):
        air.extend(tube(arc((0, 0.2, 0), (side * 0.1, 0.14, 0), (side * 0.2, 0.02, 0.0), 8), 0.035, 10))
        for k in range(3):
            air.extend(tube(arc((side * 0.2, 0.02, 0), (side * (0.26 + 0.03 * k), -0.05 - 0.08 * k, 0.04 * (k - 1)),
                                (side * (0.3 + 0.04 * k), -0.15 - 0.12 * k, 0.06 * (k - 1)), 6), 0.018, 6))
    lungs_mesh = g.mesh("Lungs", [(both, tissue)])
    air_mesh = g.mesh("Airways", [(air, cartilage)])
    g.node("Lungs", root=True, children=[g.node("Lobes", mesh=lungs_mesh), g.node("Airways", mesh=air_mesh)])
    return g


def skeleton():
    """Bones for the labelled skeleton: the mesh parts "Skull", "Ribs" and
    "Pelvis", each about 0.8 across and centred on its own origin."""
    g = Glb()
    bone = g.material("Bone", (0.93, 0.9, 0.8), roughness=0.7)
    skull = sphere(0.3, 19, 25, displace=lambda d: (1 + 0.12 * max(0.0, d[1])) * (1 - 0.15 * max(0.0, -d[1]) * max(0.0, d[2])), squash=(0.85, 1.0, 1.05))
    skull.extend(box((0.32, 0.12, 0.2), (0, -0.27, 0.12)))
    # One primitive, so a lesson object can draw it with its own material: the eye sockets are dents.
    for k, p in enumerate(skull.positions):
        for ex in (-0.1, 0.1):
            d = math.dist(p, (ex, 0.02, 0.3))
            if d < 0.08:
                f = 1 - 0.25 * (1 - d / 0.08)
                skull.positions[k] = (p[0], p[1], p[2] * f)
    from shapes import smooth
    smooth(skull)
    g.mesh("Skull", [(skull, bone)])
    ribs = tube([(0, 0.45 - 0.9 * k / 12, -0.2) for k in range(13)], 0.035, 8)
    for k in range(6):
        y = 0.3 - k * 0.12
        w = 0.3 + 0.06 * math.sin(math.pi * (k + 1) / 7)
        ribs.extend(tube([(w * math.sin(a), y - 0.04 * math.cos(a), -0.2 + 0.22 * (1 - math.cos(a))) for a in [math.pi * (j / 12 - 1) for j in range(25)]],
                         0.022, 6, caps=False))
    ribs.extend(box((0.06, 0.45, 0.04), (0, 0.05, 0.24)))
    g.mesh("Ribs", [(ribs, bone)])
    pelvis = None
    for side in (-1, 1):
        wing = sphere_patch(0.22, lat=(0.6, 2.0), lon=(math.pi * (0.5 if side > 0 else 1.5) - 1.2, math.pi * (0.5 if side > 0 else 1.5) + 1.2), rings=8, segments=12,
                            centre=(side * 0.08, 0.0, 0.0))
        inside = sphere_patch(0.2, lat=(0.6, 2.0), lon=(math.pi * (0.5 if side > 0 else 1.5) - 1.2, math.pi * (0.5 if side > 0 else 1.5) + 1.2), rings=8, segments=12,
                              centre=(side * 0.08, 0.0, 0.0), inward=True)
        part_ = wing.extend(inside)
        pelvis = part_ if pelvis is None else pelvis.extend(part_)
    pelvis.extend(tube([(-0.15, -0.18, 0.08), (0, -0.24, 0.14), (0.15, -0.18, 0.08)], 0.035, 8))
    g.mesh("Pelvis", [(pelvis, g.material("Hip", (0.93, 0.9, 0.8), roughness=0.7, double_sided=True))])
    g.node("Skeleton", root=True, children=[g.node("Skull", mesh=0, t=(0, 1.5, 0)), g.node("Ribs", mesh=1, t=(0, 0.5, 0)),
                                            g.node("Pelvis", mesh=2, t=(0, -0.5, 0))])
    return g


def gear_outline(teeth, r_in, r_out):
    pts = []
    for k in range(teeth * 4):
        a = math.tau * k / (teeth * 4)
        r = r_out if k % 4 in (1, 2) else r_in
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def machine():
    """The exploded machine's parts: "Body" (a housing), "Cover" (its lid) and
    "Gear", about 1 across; the lesson moves them apart along x."""
    g = Glb()
    steel = g.material("Steel", (0.7, 0.72, 0.76), metallic=0.8, roughness=0.35)
    body = box((0.8, 0.5, 0.5))
    body.extend(moved(lathe([(0.0, 0.25), (0.08, 0.25), (0.08, 0.4), (0.0, 0.4)], 16), (0, 0, 0)))
    g.mesh("Body", [(body, steel)])
    g.mesh("Cover", [(box((0.82, 0.06, 0.52), (0, 0.28, 0)).extend(box((0.2, 0.05, 0.08), (0, 0.33, 0))), steel)])
    gear = slab(gear_outline(12, 0.22, 0.28), 0.08)
    gear.extend(tube([(0, 0, -0.15), (0, 0, 0.15)], 0.05, 12))
    g.mesh("Gear", [(gear, steel)])
    g.node("Machine", root=True, children=[g.node("Body", mesh=0), g.node("Cover", mesh=1), g.node("Gear", mesh=2)])
    return g


def stomach():
    """A J-shaped stomach with its gullet and the start of the gut, about 1 high; mesh part "Stomach"."""
    g = Glb()
    wall_tex = g.texture("StomachWall", texture(64, 64, lambda u, v: mix((0.95, 0.6, 0.6), (0.8, 0.35, 0.4),
        clamp(0.5 + 0.5 * math.sin(v * 30 + 4 * fbm(u * 4, v * 4, 0, 2, 95))))))
    wall = g.material("StomachWall", (1, 1, 1), texture=wall_tex, roughness=0.5)
    path, radii = [], []
    for k in range(41):
        t = k / 40
        a = math.pi * (1.1 - 1.3 * t)
        path.append((math.cos(a) * 0.28 - 0.05, math.sin(a) * 0.22 - 0.1, 0.0))
    gullet = [(-0.32, 0.55, 0), (-0.33, 0.3, 0), (-0.36, 0.05, 0)]
    body = tube(gullet + path[1:], lambda t: 0.05 + 0.17 * math.sin(math.pi * clamp((t - 0.08) / 0.85)) ** 0.8, 20)
    body.extend(tube([path[-1], (0.32, 0.05, 0), (0.4, 0.15, 0.02), (0.48, 0.12, 0.04)], 0.05, 12))
    g.mesh("Stomach", [(body, wall)])
    g.node("Stomach", mesh=0, root=True)
    return g


def props():
    """Plain things the effect lessons draw: "Belt" (a conveyor belt 3 long),
    "Screen" (a 1.6 x 0.9 screen facing -z), "Vase" (2 high, on y = -1),
    "Boat" and "Block"."""
    g = Glb()
    plain = g.material("Plain", (0.9, 0.9, 0.9))
    belt = box((3.0, 0.08, 0.6))
    for k, p in enumerate(belt.positions):
        belt.uvs[k] = ((p[0] + 1.5) / 0.6, belt.uvs[k][1])
    belt.extend(tube([(-1.5, -0.05, -0.3), (-1.5, -0.05, 0.3)], 0.08, 12)).extend(tube([(1.5, -0.05, -0.3), (1.5, -0.05, 0.3)], 0.08, 12))
    g.mesh("Belt", [(belt, plain)])
    screen = box((1.6, 0.9, 0.04))
    g.mesh("Screen", [(screen, plain)])
    vase = lathe([(0.0, -1.0), (0.3, -1.0), (0.35, -0.85), (0.45, -0.4), (0.4, 0.1), (0.22, 0.55), (0.2, 0.8), (0.28, 1.0), (0.0, 0.96)], 32)
    g.mesh("Vase", [(vase, plain)])
    hull = []
    for k in range(13):
        t = k / 12
        hull.append((0.55 * t - 0.3, 0.0))
    boat_outline = [(-0.45, 0.0), (-0.3, -0.17), (0.3, -0.17), (0.5, 0.0), (0.3, 0.17), (-0.3, 0.17)]
    boat = slab(boat_outline, 0.18)
    boat.positions = [(p[0], p[2], p[1]) for p in boat.positions]
    boat.normals = [(n[0], n[2], n[1]) for n in boat.normals]
    for t in range(0, len(boat.indices), 3):
        boat.indices[t + 1], boat.indices[t + 2] = boat.indices[t + 2], boat.indices[t + 1]
    boat.extend(box((0.04, 0.5, 0.04), (0.0, 0.3, 0.0)))
    g.mesh("Boat", [(boat, plain)])
    g.mesh("Block", [(box((0.5, 0.35, 0.35)), plain)])
    g.node("Props", root=True, children=[g.node(n, mesh=i, t=(i * 2.0, 0, 0)) for i, n in enumerate(["Belt", "Screen", "Vase", "Boat", "Block"])])
    return g


def water_cycle():
    """The water cycle as a small landscape: the sea, a mountain with snow, a
    cloud raining and the sun; about 2 wide, standing on y = 0."""
    g = Glb()
    sea = g.material("Sea", (0.15, 0.45, 0.8, 0.9), alpha="blend", roughness=0.15)
    land_tex = g.texture("Land", texture(64, 64, lambda u, v: mix((0.35, 0.55, 0.2), (0.95, 0.95, 1.0), clamp((0.35 - v) * 5))))
    land = g.material("Land", (1, 1, 1), texture=land_tex, roughness=0.9)
    cloud = g.material("Cloud", (0.95, 0.97, 1.0), roughness=0.9)
    sun = g.material("Sun", (1.0, 0.85, 0.3), emissive=(1.0, 0.75, 0.2))
    water = terrain((1.0, 1.2), (4, 4), lambda x, z: 0.02)
    water = moved(water, (-0.5, 0, 0))
    mountain = lathe([(0.55, 0.0), (0.4, 0.2), (0.2, 0.5), (0.05, 0.68), (0.0, 0.7)], 32)
    for k, p in enumerate(mountain.positions):
        n = 1 + 0.15 * (fbm(p[0] * 5, p[1] * 5, p[2] * 5, 2, 97) - 0.5)
        mountain.positions[k] = (p[0] * n + 0.5, p[1], p[2] * n)
        mountain.uvs[k] = (mountain.uvs[k][0], 1 - p[1] / 0.7)
    from shapes import smooth
    smooth(mountain)
    puffs = None
    for dx, dy, r in ((-0.15, 0, 0.14), (0.0, 0.05, 0.17), (0.16, 0, 0.13), (0.05, -0.04, 0.12)):
        p_ = sphere(r, 11, 15, centre=(dx - 0.1, 1.05 + dy, 0))
        puffs = p_ if puffs is None else puffs.extend(p_)
    g.node("WaterCycle", root=True, children=[
        g.node("Sea", mesh=g.mesh("Sea", [(water, sea)])), g.node("Mountain", mesh=g.mesh("Mountain", [(mountain, land)])),
        g.node("Cloud", mesh=g.mesh("Cloud", [(puffs, cloud)])),
        g.node("Sun", mesh=g.mesh("Sun", [(sphere(0.12, 11, 15), sun)]), t=(-0.75, 1.35, -0.2))])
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


BUILDERS = {"heart": heart, "eye": eye, "eye_lens": eye_lens, "volcano": volcano, "earth": earth, "moon": moon,
            "butterfly": butterfly, "circuit": circuit, "thermometer": thermometer, "dam": dam, "lungs": lungs,
            "skeleton": skeleton, "machine": machine, "stomach": stomach, "props": props, "water_cycle": water_cycle,
            "fertilisation": fertilisation}
BUILDERS.update({f"cell_{stage}": (lambda s_: lambda: cell(s_))(stage) for stage in CELL_STAGES})



def main(names=None):
    os.makedirs(MODELS, exist_ok=True)
    for name, build in BUILDERS.items():
        if names and name not in names: continue
        build().write(f"{MODELS}/{name}.glb")


if __name__ == "__main__":
    import sys
    main(sys.argv[1:])
