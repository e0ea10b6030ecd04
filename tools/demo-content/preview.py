"""A quick look at a generated model without the engine: renders a .glb to a
PNG with a software rasteriser (one light, base colour times texture).

    python3 tools/demo-content/preview.py content/models/heart.glb /tmp/heart.png [yaw] [pitch]
(yaw 180, the default, looks at the model's front)
"""
import json
import math
import struct
import sys
import zlib

from paint import Canvas


def read_png(data):
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4]); t = data[pos + 4:pos + 8]; d = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if t == b"IHDR": chunks["w"], chunks["h"], _, chunks["ct"] = struct.unpack(">IIBB", d[:10])
        elif t == b"IDAT": idat += d
    w, h, ct = chunks["w"], chunks["h"], chunks["ct"]
    bpp = {6: 4, 2: 3, 0: 1, 4: 2}[ct]
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(w * bpp), w * bpp
    for y in range(h):
        f = raw[y * (stride + 1)]; line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0; b = prev[i]; c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line); prev = line
    def px(u, v):
        x = min(w - 1, max(0, int(u % 1.0 * w))); y = min(h - 1, max(0, int(v % 1.0 * h)))
        p = rows[y][x * bpp:(x + 1) * bpp]
        return (p[0], p[0], p[0]) if bpp < 3 else tuple(p[:3])
    return px


def load(path):
    data = open(path, "rb").read()
    jl, = struct.unpack("<I", data[12:16]); doc = json.loads(data[20:20 + jl]); bin_ = data[20 + jl + 8:]
    def view(i):
        v = doc["bufferViews"][i]; return bin_[v.get("byteOffset", 0):v.get("byteOffset", 0) + v["byteLength"]]
    def acc(i):
        a = doc["accessors"][i]; raw = view(a["bufferView"])
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
        fmt = {5126: "f", 5123: "H", 5125: "I"}[a["componentType"]]
        vals = struct.unpack(f"<{a['count'] * width}{fmt}", raw[:a["count"] * width * struct.calcsize(fmt)])
        return [vals[k * width:(k + 1) * width] for k in range(a["count"])] if width > 1 else list(vals)
    textures = [read_png(view(doc["images"][t["source"]]["bufferView"])) for t in doc.get("textures", [])]
    tris = []
    def walk(n, m):
        node = doc["nodes"][n]
        t = node.get("translation", [0, 0, 0]); s = node.get("scale", [1, 1, 1]); q = node.get("rotation", [0, 0, 0, 1])
        x, y, z, w = q
        r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
             [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
             [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
        local = [[r[i][j] * s[j] for j in range(3)] + [t[i]] for i in range(3)]
        mm = [[sum(m[i][k] * local[k][j] for k in range(3)) + (m[i][3] if j == 3 else 0) for j in range(4)] for i in range(3)]
        if "mesh" in node:
            for prim in doc["meshes"][node["mesh"]]["primitives"]:
                P = acc(prim["attributes"]["POSITION"]); N = acc(prim["attributes"]["NORMAL"]); U = acc(prim["attributes"]["TEXCOORD_0"])
                I = acc(prim["indices"]); mat = doc["materials"][prim["material"]]
                pbr = mat["pbrMetallicRoughness"]; col = pbr["baseColorFactor"]
                tex = textures[pbr["baseColorTexture"]["index"]] if "baseColorTexture" in pbr else None
                emis = mat.get("emissiveFactor", [0, 0, 0])
                def xf(p, w_=1):
                    return tuple(sum(mm[i][k] * p[k] for k in range(3)) + mm[i][3] * w_ for i in range(3))
                WP = [xf(p) for p in P]; WN = [xf(n, 0) for n in N]
                for k in range(0, len(I), 3):
                    a, b, c = I[k:k + 3]
                    tris.append(((WP[a], WP[b], WP[c]), (WN[a], WN[b], WN[c]), (U[a], U[b], U[c]), col, tex, emis))
        for c in node.get("children", []): walk(c, mm)
    for n in doc["scenes"][0]["nodes"]: walk(n, [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0]])
    return tris


def render(tris, size=256, yaw=0.0, pitch=20.0):
    cv = Canvas(size, size); cv.vertical((0.85, 0.88, 0.95, 1), (0.55, 0.6, 0.7, 1))
    zbuf = [1e9] * (size * size)
    pts = [p for t in tris for p in t[0]]
    lo = [min(p[i] for p in pts) for i in range(3)]; hi = [max(p[i] for p in pts) for i in range(3)]
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]; extent = max(hi[i] - lo[i] for i in range(3)) or 1
    cy, sy, cp, sp = math.cos(math.radians(yaw)), math.sin(math.radians(yaw)), math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    def view(p):
        x, y, z = (p[i] - centre[i] for i in range(3))
        x, z = x * cy + z * sy, -x * sy + z * cy
        y, z = y * cp - z * sp, y * sp + z * cp
        return x, y, z
    light = (0.4, 0.7, 0.6)
    scale = size * 0.8 / extent
    for (P, N, U, col, tex, emis) in tris:
        V = [view(p) for p in P]
        S = [(size / 2 + v[0] * scale, size / 2 - v[1] * scale, -v[2]) for v in V]
        area = (S[1][0] - S[0][0]) * (S[2][1] - S[0][1]) - (S[2][0] - S[0][0]) * (S[1][1] - S[0][1])
        if area >= 0: continue  # back face (counter-clockwise turns clockwise with y down)
        NV = [view((n[0] + centre[0], n[1] + centre[1], n[2] + centre[2])) for n in N]
        x0, x1 = max(0, int(min(s[0] for s in S))), min(size - 1, int(max(s[0] for s in S)) + 1)
        y0, y1 = max(0, int(min(s[1] for s in S))), min(size - 1, int(max(s[1] for s in S)) + 1)
        for py in range(y0, y1 + 1):
            for px in range(x0, x1 + 1):
                fx, fy = px + 0.5, py + 0.5
                w0 = ((S[1][0] - fx) * (S[2][1] - fy) - (S[2][0] - fx) * (S[1][1] - fy)) / area
                w1 = ((S[2][0] - fx) * (S[0][1] - fy) - (S[0][0] - fx) * (S[2][1] - fy)) / area
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0: continue
                z = w0 * S[0][2] + w1 * S[1][2] + w2 * S[2][2]
                if z >= zbuf[py * size + px]: continue
                zbuf[py * size + px] = z
                n = [w0 * NV[0][i] + w1 * NV[1][i] + w2 * NV[2][i] for i in range(3)]
                l = math.sqrt(sum(c * c for c in n)) or 1
                d = max(0.0, sum(n[i] / l * light[i] for i in range(3)) / math.sqrt(sum(c * c for c in light)))
                base = [c ** (1 / 2.2) for c in col[:3]]
                if tex:
                    u = w0 * U[0][0] + w1 * U[1][0] + w2 * U[2][0]; v = w0 * U[0][1] + w1 * U[1][1] + w2 * U[2][1]
                    t = tex(u, v); base = [base[i] * t[i] / 255 for i in range(3)]
                shade = 0.35 + 0.65 * d
                cv.set(px, py, tuple(min(1, base[i] * shade + emis[i] ** (1 / 2.2)) for i in range(3)) + (1,))
    return cv


if __name__ == "__main__":
    # The models face -z (gltf_writer.py), so half a turn shows their front.
    yaw = float(sys.argv[3]) if len(sys.argv) > 3 else 180.0
    pitch = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
    render(load(sys.argv[1]), 256, yaw, pitch).save(sys.argv[2])
