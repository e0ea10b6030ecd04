"""Writes glTF 2.0 binary files (.glb) from meshes, materials, pictures, a node
tree and animations, with the standard library alone. The output is the same
bytes on every run: numbers are packed with struct, JSON keys keep their
order, nothing depends on time or chance.

glTF is right-handed with +y up; triangles wind counter-clockwise seen from
their front. The models are built with their front towards +z, as glTF has
it, and written turned half a turn about y, so that they face -z: the book's
cameras (and a reader over a page) look along +z, and see the front. Colours
are given as sRGB (0..1) and stored as glTF's linear factors."""
import json
import struct


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _round(v):
    # Six decimals are plenty for a model and keep the JSON short.
    return float(f"{v:.6g}")


class Mesh:
    """Vertices with a normal and a texture coordinate each, and triangles;
    for a skinned mesh also up to four (joint, weight) pairs a vertex, in
    `skin` (joints are indices into the skin's joint list)."""
    def __init__(self):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []
        self.skin = None

    def add(self, p, n, uv):
        self.positions.append(tuple(p)); self.normals.append(tuple(n)); self.uvs.append(tuple(uv))
        return len(self.positions) - 1

    def tri(self, a, b, c):
        self.indices += [a, b, c]

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions; self.normals += other.normals; self.uvs += other.uvs
        self.indices += [i + base for i in other.indices]
        return self


def _turn(p):
    """Half a turn about y: the front that faced +z faces -z."""
    return (-p[0], p[1], -p[2])


def _turn_rotation(q):
    return (-q[0], q[1], -q[2], q[3])


class Glb:
    def __init__(self, generator="arbook demo-content"):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": []}],
                    "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": [],
                    "samplers": [], "textures": [], "images": [], "animations": [], "skins": []}

    def _view(self, data, target=None):
        while len(self.bin) % 4: self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target: view["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def _accessor(self, values, width, kind, with_bounds=False):
        flat = [c for v in values for c in (v if width > 1 else (v,))]
        data = struct.pack(f"<{len(flat)}f", *flat)
        acc = {"bufferView": self._view(data, 34962 if kind != "SCALAR" else None), "componentType": 5126,
               "count": len(values), "type": kind}
        if with_bounds:
            values = values if width > 1 else [(v,) for v in values]
            acc["min"] = [_round(min(v[i] for v in values)) for i in range(width)]
            acc["max"] = [_round(max(v[i] for v in values)) for i in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def _skin_accessors(self, skin):
        """JOINTS_0 (bytes) and WEIGHTS_0 (floats adding up to 1) of (joint,
        weight) lists, padded to four."""
        joints, weights = [], []
        for pairs in skin:
            pairs = (list(pairs) + [(0, 0.0)] * 4)[:4]
            total = sum(w for _, w in pairs) or 1.0
            joints += [j for j, _ in pairs]
            weights.append(tuple(w / total for _, w in pairs))
        view = self._view(struct.pack(f"<{len(joints)}B", *joints), 34962)
        self.doc["accessors"].append({"bufferView": view, "componentType": 5121, "count": len(skin), "type": "VEC4"})
        return len(self.doc["accessors"]) - 1, self._accessor(weights, 4, "VEC4")

    def _indices(self, indices, vertex_count):
        big = vertex_count > 65535
        data = struct.pack(f"<{len(indices)}{'I' if big else 'H'}", *indices)
        self.doc["accessors"].append({"bufferView": self._view(data, 34963), "componentType": 5125 if big else 5123,
                                      "count": len(indices), "type": "SCALAR"})
        return len(self.doc["accessors"]) - 1

    def texture(self, name, png_bytes, clamp=False):
        view = self._view(png_bytes)
        self.doc["images"].append({"name": name, "bufferView": view, "mimeType": "image/png"})
        wrap = 33071 if clamp else 10497
        self.doc["samplers"].append({"magFilter": 9729, "minFilter": 9987, "wrapS": wrap, "wrapT": wrap})
        self.doc["textures"].append({"name": name, "source": len(self.doc["images"]) - 1,
                                     "sampler": len(self.doc["samplers"]) - 1})
        return len(self.doc["textures"]) - 1

    def material(self, name, color, texture=None, emissive=None, metallic=0.0, roughness=0.7, alpha=None,
                 double_sided=False):
        r, g, b = color[:3]
        a = color[3] if len(color) > 3 else 1.0
        pbr = {"baseColorFactor": [_round(srgb_to_linear(r)), _round(srgb_to_linear(g)), _round(srgb_to_linear(b)), _round(a)],
               "metallicFactor": _round(metallic), "roughnessFactor": _round(roughness)}
        if texture is not None: pbr["baseColorTexture"] = {"index": texture}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        if emissive: m["emissiveFactor"] = [_round(srgb_to_linear(c)) for c in emissive]
        if alpha == "blend": m["alphaMode"] = "BLEND"
        if double_sided: m["doubleSided"] = True
        self.doc["materials"].append(m)
        return len(self.doc["materials"]) - 1

    def mesh(self, name, parts):
        """parts: (Mesh, material index) pairs, one primitive each."""
        prims = []
        for mesh, material in parts:
            attrs = {"POSITION": self._accessor([_turn(p) for p in mesh.positions], 3, "VEC3", True),
                     "NORMAL": self._accessor([_turn(n) for n in mesh.normals], 3, "VEC3"),
                     "TEXCOORD_0": self._accessor(mesh.uvs, 2, "VEC2")}
            if mesh.skin is not None:
                attrs["JOINTS_0"], attrs["WEIGHTS_0"] = self._skin_accessors(mesh.skin)
            prims.append({"attributes": attrs, "indices": self._indices(mesh.indices, len(mesh.positions)),
                          "material": material})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def skin(self, joints, bind_points):
        """A skin of `joints` (node indices); bind_points[i] is where joint i
        stands, unrotated, in the skinned mesh's space when the mesh is as
        modelled (its inverse bind matrix moves back from there)."""
        matrices = []
        for p in bind_points:
            x, y, z = _turn(p)
            matrices.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1))
        self.doc["skins"].append({"joints": list(joints), "inverseBindMatrices": self._accessor(matrices, 16, "MAT4")})
        return len(self.doc["skins"]) - 1

    def node(self, name, mesh=None, t=None, r=None, s=None, children=(), root=False, skin=None):
        n = {"name": name}
        if mesh is not None: n["mesh"] = mesh
        if skin is not None: n["skin"] = skin
        if t: n["translation"] = [_round(v) for v in _turn(t)]
        if r: n["rotation"] = [_round(v) for v in _turn_rotation(r)]
        if s: n["scale"] = [_round(v) for v in s]
        if children: n["children"] = list(children)
        self.doc["nodes"].append(n)
        index = len(self.doc["nodes"]) - 1
        if root: self.doc["scenes"][0]["nodes"].append(index)
        return index

    def animation(self, name, channels):
        """channels: (node, "translation"|"rotation"|"scale", times, values) tuples."""
        samplers, chans = [], []
        for node, path, times, values in channels:
            width = 4 if path == "rotation" else 3
            if path == "rotation": values = [_turn_rotation(q) for q in values]
            elif path == "translation": values = [_turn(v) for v in values]
            samplers.append({"input": self._accessor(times, 1, "SCALAR", True),
                             "output": self._accessor(values, width, "VEC4" if width == 4 else "VEC3")})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.doc["animations"].append({"name": name, "samplers": samplers, "channels": chans})

    def write(self, path):
        doc = {k: v for k, v in self.doc.items() if v != []}
        while len(self.bin) % 4: self.bin.append(0)
        doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(doc, separators=(",", ":")).encode()
        while len(text) % 4: text += b" "
        out = b"glTF" + struct.pack("<II", 2, 12 + 8 + len(text) + 8 + len(self.bin))
        out += struct.pack("<I", len(text)) + b"JSON" + text
        out += struct.pack("<I", len(self.bin)) + b"BIN\0" + bytes(self.bin)
        with open(path, "wb") as f:
            f.write(out)
