"""The body's models: the heart, the eye and its lens, the lungs, the
skeleton and the stomach (models.py writes them)."""
import math

from gltf_writer import Glb
from model_kit import arc, texture
from paint import clamp, mix
from shapes import TAU, box, fbm, lathe, moved, noise3, norm, sphere, sphere_patch, tube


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
