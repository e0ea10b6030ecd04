"""The Earth and the sky: the volcano, the globe with its day and night
pictures, the Moon, and the water cycle (models.py writes them)."""
import math

from gltf_writer import Glb
from model_kit import quat_axis, texture
from paint import Canvas, clamp, mix
from shapes import TAU, fbm, flat_cap, lathe, moved, noise3, sphere, terrain, tube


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
