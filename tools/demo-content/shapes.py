"""Procedural meshes for the demo models: surfaces of revolution (lathes),
tubes swept along a path, displaced spheres, boxes, flat shapes with a
thickness. All in glTF's right-handed space, +y up, triangles counter-clockwise
from outside. Smooth normals come from the triangles, shared across seams."""
import math

from gltf_writer import Mesh

TAU = 2 * math.pi


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def mul(a, k): return (a[0] * k, a[1] * k, a[2] * k)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    l = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if l < 1e-12 else (a[0] / l, a[1] / l, a[2] / l)


def smooth(mesh, weld=True):
    """Area-weighted vertex normals; vertices at one place share theirs."""
    key = (lambda p: (round(p[0], 5), round(p[1], 5), round(p[2], 5))) if weld else (lambda p: id(p))
    acc = {}
    for t in range(0, len(mesh.indices), 3):
        a, b, c = (mesh.positions[i] for i in mesh.indices[t:t + 3])
        n = cross(sub(b, a), sub(c, a))
        for i in mesh.indices[t:t + 3]:
            k = key(mesh.positions[i])
            acc[k] = add(acc.get(k, (0.0, 0.0, 0.0)), n)
    mesh.normals = [norm(acc.get(key(p), (0.0, 1.0, 0.0))) for p in mesh.positions]
    return mesh


def grid(rows, cols, at, outward=None, weld=True):
    """A surface from `at(i, j)` -> (position, uv) over rows x cols vertices.
    `outward(p)` (a direction that points out of the shape) turns the
    triangles to face it."""
    m = Mesh()
    for i in range(rows):
        for j in range(cols):
            p, uv = at(i, j)
            m.add(p, (0, 1, 0), uv)
    for i in range(rows - 1):
        for j in range(cols - 1):
            a, b, c, d = i * cols + j, i * cols + j + 1, (i + 1) * cols + j, (i + 1) * cols + j + 1
            m.tri(a, c, b); m.tri(b, c, d)
    if outward:
        total = 0.0
        for t in range(0, len(m.indices), 3):
            pa, pb, pc = (m.positions[k] for k in m.indices[t:t + 3])
            total += dot(cross(sub(pb, pa), sub(pc, pa)), outward(mul(add(add(pa, pb), pc), 1 / 3)))
        if total < 0:
            for t in range(0, len(m.indices), 3):
                m.indices[t + 1], m.indices[t + 2] = m.indices[t + 2], m.indices[t + 1]
    return smooth(m, weld)


def lathe(profile, segments=32, v_scale=None):
    """Turns a profile of (radius, y) points, bottom to top, about the y axis.
    u runs around, v up the profile."""
    rows = len(profile)
    lengths = [0.0]
    for k in range(1, rows):
        lengths.append(lengths[-1] + math.dist(profile[k - 1], profile[k]))
    total = lengths[-1] or 1.0

    def at(i, j):
        r, y = profile[i]
        a = TAU * j / segments
        return (r * math.sin(a), y, r * math.cos(a)), (j / segments, 1 - (lengths[i] / total if v_scale is None else v_scale(i)))
    return grid(rows, segments + 1, at, outward=lambda p: (p[0], 0.0, p[2]))


def sphere(radius=0.5, rings=24, segments=32, displace=None, centre=(0, 0, 0), squash=(1, 1, 1)):
    """A UV sphere, u around from the back (-z) eastwards, v from the north
    pole; `displace(direction)` scales the radius at each direction."""
    def at(i, j):
        lat = math.pi * i / (rings - 1)
        lon = TAU * j / (segments - 1)
        d = (-math.sin(lat) * math.sin(lon), math.cos(lat), -math.sin(lat) * math.cos(lon))
        r = radius * (displace(d) if displace else 1.0)
        return add(centre, (d[0] * r * squash[0], d[1] * r * squash[1], d[2] * r * squash[2])), (j / (segments - 1), i / (rings - 1))
    return grid(rings, segments, at, outward=lambda p: sub(p, centre))


def tube(path, radius, sides=12, caps=True):
    """A tube along `path` (points), its radius a number or radius(t) for t in 0..1."""
    rad = radius if callable(radius) else (lambda t: radius)
    n = len(path)
    frames = []
    up = (0.0, 1.0, 0.0)
    for k in range(n):
        tangent = norm(sub(path[min(k + 1, n - 1)], path[max(k - 1, 0)]))
        if abs(dot(tangent, up)) > 0.95: up = (1.0, 0.0, 0.0)
        side = norm(cross(tangent, up))
        up2 = cross(side, tangent)
        frames.append((side, up2))

    def at(i, j):
        side, up2 = frames[i]
        a = TAU * j / sides
        r = rad(i / (n - 1))
        offset = add(mul(side, math.cos(a) * r), mul(up2, math.sin(a) * r))
        return add(path[i], offset), (j / sides, i / (n - 1))
    m = grid(n, sides + 1, at, outward=None)
    # Faces away from the path.
    total = 0.0
    for t in range(0, len(m.indices), 3):
        ia, ib, ic = m.indices[t:t + 3]
        pa, pb, pc = m.positions[ia], m.positions[ib], m.positions[ic]
        row = ia // (sides + 1)
        total += dot(cross(sub(pb, pa), sub(pc, pa)), sub(pa, path[row]))
    if total < 0:
        for t in range(0, len(m.indices), 3):
            m.indices[t + 1], m.indices[t + 2] = m.indices[t + 2], m.indices[t + 1]
    smooth(m)
    if caps:
        for end, sign in ((0, -1), (n - 1, 1)):
            tangent = norm(sub(path[min(end + 1, n - 1)], path[max(end - 1, 0)]))
            cap = disc(path[end], mul(tangent, sign), rad(end / (n - 1)), sides, frames[end])
            m.extend(cap)
    return m


def disc(centre, normal, r, sides, frame):
    side, up2 = frame
    m = Mesh()
    c = m.add(centre, normal, (0.5, 0.5))
    ring = [m.add(add(centre, add(mul(side, math.cos(TAU * j / sides) * r), mul(up2, math.sin(TAU * j / sides) * r))), normal,
                  (0.5 + 0.5 * math.cos(TAU * j / sides), 0.5 + 0.5 * math.sin(TAU * j / sides))) for j in range(sides)]
    for j in range(sides):
        a, b = ring[j], ring[(j + 1) % sides]
        pa, pb = m.positions[a], m.positions[b]
        if dot(cross(sub(pa, centre), sub(pb, centre)), normal) > 0: m.tri(c, a, b)
        else: m.tri(c, b, a)
    return m


def box(size, centre=(0, 0, 0)):
    """A box with sharp edges: four vertices per face."""
    m = Mesh()
    hx, hy, hz = (s / 2 for s in size)
    for axis in range(3):
        for sign in (-1, 1):
            n = [0.0, 0.0, 0.0]; n[axis] = float(sign)
            u = [0.0, 0.0, 0.0]; u[(axis + 1) % 3] = 1.0
            v = [0.0, 0.0, 0.0]; v[(axis + 2) % 3] = 1.0
            h = (hx, hy, hz)
            corners = []
            for cu, cv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [centre[k] + n[k] * h[k] + u[k] * cu * h[k] + v[k] * cv * h[k] for k in range(3)]
                corners.append(m.add(p, n, ((cu + 1) / 2, (1 - cv) / 2)))
            a, b, c, d = corners
            if dot(cross(sub(m.positions[b], m.positions[a]), sub(m.positions[c], m.positions[a])), n) > 0:
                m.tri(a, b, c); m.tri(a, c, d)
            else:
                m.tri(a, c, b); m.tri(a, d, c)
    return m


def slab(outline, thickness, centre_z=0.0):
    """A flat shape in the xy plane (an outline star-shaped about its first
    point's centroid), `thickness` deep along z, with rounded-free sides."""
    m = Mesh()
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    xs = [p[0] for p in outline]; ys = [p[1] for p in outline]
    w = (max(xs) - min(xs)) or 1.0; h = (max(ys) - min(ys)) or 1.0

    def uv(p): return ((p[0] - min(xs)) / w, 1 - (p[1] - min(ys)) / h)
    for z, nz in ((centre_z + thickness / 2, 1.0), (centre_z - thickness / 2, -1.0)):
        c = m.add((cx, cy, z), (0, 0, nz), uv((cx, cy)))
        ring = [m.add((p[0], p[1], z), (0, 0, nz), uv(p)) for p in outline]
        for k in range(len(ring)):
            a, b = ring[k], ring[(k + 1) % len(ring)]
            pa, pb = m.positions[a], m.positions[b]
            ccw = (pa[0] - cx) * (pb[1] - cy) - (pa[1] - cy) * (pb[0] - cx) > 0
            if ccw == (nz > 0): m.tri(c, a, b)
            else: m.tri(c, b, a)
    for k in range(len(outline)):
        p, q = outline[k], outline[(k + 1) % len(outline)]
        n = norm((q[1] - p[1], -(q[0] - p[0]), 0.0))
        if dot(n, (p[0] - cx, p[1] - cy, 0.0)) < 0: n = mul(n, -1)
        a = m.add((p[0], p[1], centre_z + thickness / 2), n, uv(p)); b = m.add((q[0], q[1], centre_z + thickness / 2), n, uv(q))
        c = m.add((q[0], q[1], centre_z - thickness / 2), n, uv(q)); d = m.add((p[0], p[1], centre_z - thickness / 2), n, uv(p))
        if dot(cross(sub(m.positions[b], m.positions[a]), sub(m.positions[c], m.positions[a])), n) > 0:
            m.tri(a, b, c); m.tri(a, c, d)
        else:
            m.tri(a, c, b); m.tri(a, d, c)
    return m


def moved(mesh, offset=(0, 0, 0), scale=(1, 1, 1), rot_y=0.0):
    """A copy moved, scaled per axis, then turned about y (radians)."""
    out = Mesh()
    c, s = math.cos(rot_y), math.sin(rot_y)
    for p, n, uv in zip(mesh.positions, mesh.normals, mesh.uvs):
        x, y, z = p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]
        nx, ny, nz = norm((n[0] / scale[0], n[1] / scale[1], n[2] / scale[2]))
        out.add((x * c + z * s + offset[0], y + offset[1], -x * s + z * c + offset[2]), (nx * c + nz * s, ny, -nx * s + nz * c), uv)
    out.indices = list(mesh.indices)
    return out


def noise3(x, y, z, seed=0):
    """Smooth value noise in 0..1, the same everywhere on every run."""
    def h(i, j, k):
        n = (i * 73856093) ^ (j * 19349663) ^ (k * 83492791) ^ (seed * 2654435761)
        n = (n ^ (n >> 13)) * 1274126177 & 0xffffffff
        return ((n ^ (n >> 16)) & 0xffff) / 65535.0
    xi, yi, zi = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = x - xi, y - yi, z - zi
    sx, sy, sz = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy), fz * fz * (3 - 2 * fz)
    def lerp(a, b, t): return a + (b - a) * t
    v = [[[h(xi + a, yi + b, zi + c) for c in (0, 1)] for b in (0, 1)] for a in (0, 1)]
    return lerp(lerp(lerp(v[0][0][0], v[0][0][1], sz), lerp(v[0][1][0], v[0][1][1], sz), sy),
                lerp(lerp(v[1][0][0], v[1][0][1], sz), lerp(v[1][1][0], v[1][1][1], sz), sy), sx)


def fbm(x, y, z, octaves=4, seed=0):
    total, amp, freq, norm_ = 0.0, 1.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * noise3(x * freq, y * freq, z * freq, seed + o)
        norm_ += amp; amp *= 0.5; freq *= 2.0
    return total / norm_


def sphere_patch(radius, lat=(0.0, math.pi), lon=(0.0, TAU), rings=24, segments=32, displace=None, centre=(0, 0, 0),
                 inward=False):
    """Part of a sphere between latitudes (from the north pole) and longitudes
    (from -z eastwards); `inward` faces its inside (a bowl, a cut-away)."""
    def at(i, j):
        la = lat[0] + (lat[1] - lat[0]) * i / (rings - 1)
        lo = lon[0] + (lon[1] - lon[0]) * j / (segments - 1)
        d = (-math.sin(la) * math.sin(lo), math.cos(la), -math.sin(la) * math.cos(lo))
        r = radius * (displace(d) if displace else 1.0)
        return add(centre, mul(d, r)), (j / (segments - 1), i / (rings - 1))
    return grid(rings, segments, at, outward=(lambda p: sub(centre, p)) if inward else (lambda p: sub(p, centre)))


def flat_cap(points, normal, centre):
    """A fan closing a planar loop of points about `centre`, facing `normal`."""
    m = Mesh()
    c = m.add(centre, normal, (0.5, 0.5))
    ring = [m.add(p, normal, (0.5, 0.5)) for p in points]
    for k in range(len(ring) - 1):
        a, b = ring[k], ring[k + 1]
        if dot(cross(sub(m.positions[a], centre), sub(m.positions[b], centre)), normal) > 0: m.tri(c, a, b)
        else: m.tri(c, b, a)
    return m


def terrain(size, cells, height, uv_scale=1.0):
    """A square of ground on xz, `height(x, z)` high, facing up."""
    def at(i, j):
        x = -size[0] / 2 + size[0] * j / cells[0]
        z = -size[1] / 2 + size[1] * i / cells[1]
        return (x, height(x, z), z), (j / cells[0] * uv_scale, i / cells[1] * uv_scale)
    return grid(cells[1] + 1, cells[0] + 1, at, outward=lambda p: (0.0, 1.0, 0.0))
