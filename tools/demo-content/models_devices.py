"""Things people build: circuit parts with lamps, the thermometer, the dam,
the machine with its gears and the lessons' props (models.py writes them)."""
import math

from gltf_writer import Glb
from model_kit import texture
from paint import Canvas, clamp, mix
from shapes import TAU, box, fbm, lathe, moved, noise3, slab, sphere, terrain, tube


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


# The helix lesson draws a thousand of these in world units, straight from its
# formula: small enough that its coil stays on the page.
BEAD = 0.035


def props():
    """Plain things the effect lessons draw: "Belt" (a conveyor belt 3 long),
    "Screen" (a 1.6 x 0.9 screen facing -z), "Vase" (2 high, on y = -1),
    "Boat", "Block" and "Bead" (a small cube, one of the helix's many)."""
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
    g.mesh("Bead", [(box((BEAD, BEAD, BEAD)), plain)])
    g.node("Props", root=True, children=[g.node(n, mesh=i, t=(i * 2.0, 0, 0)) for i, n in enumerate(["Belt", "Screen", "Vase", "Boat", "Block", "Bead"])])
    return g
