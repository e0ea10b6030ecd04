"""What every demo-content script shares: where the content folder is, small
pictures and tones, and the scene-file pieces (objects, UI rectangles,
components, wiring) in the form docs/content-format.md describes."""
import json
import math
import os
import struct
import wave
import zlib

# The folder a stage writes: content/, or the one generate.py names (an empty
# folder, or a temporary one the check compares with content/).
C = os.environ.get("ARBOOK_CONTENT_OUT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def png(path, w, h, rgba):
    """A w x h picture of one colour."""
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))

    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def wav(path, seconds, freqs, rate=8000):
    """A tone stepping through `freqs` in equal parts: stands in for speech and effects."""
    with wave.open(path, 'wb') as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
        n = int(seconds * rate)
        w.writeframes(b''.join(struct.pack('<h', int(5000 * math.sin(2 * math.pi * freqs[(i * len(freqs)) // n] * i / rate)))
                               for i in range(n)))


def rt(pos=None, size=None, amin=None, amax=None, pivot=None):
    f = {}
    if amin is not None: f["anchorMin"] = amin
    if amax is not None: f["anchorMax"] = amax
    if pivot is not None: f["pivot"] = pivot
    if size is not None: f["sizeDelta"] = size
    if pos is not None: f["anchoredPosition"] = pos
    return {"type": "RectTransform", "fields": f}


def obj(id_, name, comps, children=None, active=None, transform=None, tag=None):
    o = {"id": id_, "name": name}
    if active is not None: o["active"] = active
    if tag is not None: o["tag"] = tag
    if transform: o["transform"] = transform
    o["components"] = comps
    if children: o["children"] = children
    return o


def comp(id_, type_, **fields): return {"id": id_, "type": type_, "fields": fields}


# Lifts a model centred on its origin (about one unit across) onto the page it stands on.
ON_PAGE = {"position": [0, 0.5, 0]}


def placed(id_, name, model, transform=None, comps=(), children=None):
    """An object that is a copy of a generated model (models.py writes them)."""
    o = {"id": id_, "template": f"models/{model}.glb", "name": name}
    if transform: o["transform"] = transform
    if comps: o["components"] = list(comps)
    if children: o["children"] = children
    return o


def model_part(model, kind, name):
    """A mesh, material or texture of a generated model, for an asset field."""
    return {"asset": f"models/{model}.glb#{kind}/{name}"}


def shaped(id_, model, mesh): return {"id": id_, "type": "MeshFilter", "fields": {"sharedMesh": model_part(model, "meshes", mesh)}}
def ref(id_): return {"ref": id_}
def image(id_, sprite, **f): return {"id": id_, "type": "Image", "fields": dict({"sprite": {"asset": sprite}}, **f)}
def button(id_, wiring, **f): return {"id": id_, "type": "Button", "fields": dict({"onClick": wiring}, **f)}


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None: c["arg"] = arg
    return c


def source(id_, clip_path=None, **f):
    fields = {"playOnAwake": False}
    if clip_path: fields["clip"] = {"asset": clip_path}
    fields.update(f)
    return {"id": id_, "type": "AudioSource", "fields": fields}


def animator(id_, ctrl): return {"id": id_, "type": "Animator", "fields": {"runtimeAnimatorController": {"asset": f"anim/{ctrl}.controller"}}}


def write_lessons(scenes, page_colours):
    """Writes the lesson scenes (page name -> scene), adds their pages to the
    page database, each with a page picture of one colour until page_art.py draws it, and their scenes to
    the build list. Entries already there stay."""
    for d in ["ar", "images", "scenes"]: os.makedirs(f"{C}/{d}", exist_ok=True)
    for page, scene in scenes.items():
        json.dump(scene, open(f"{C}/scenes/{page}.json", "w"), indent=1)
    db_path = f"{C}/ar/book.pages"
    pages = json.load(open(db_path)) if os.path.exists(db_path) else {"targets": []}
    known = {t["name"] for t in pages["targets"]}
    for page, c in page_colours.items():
        # A placeholder until page_art.py draws the real page (kept from then on).
        if not os.path.exists(f"{C}/images/page_{page.lower()}.png"):
            png(f"{C}/images/page_{page.lower()}.png", 42, 59, c + (255,))
        if page not in known: pages["targets"].append({"name": page, "image": f"images/page_{page.lower()}.png", "width": 0.21})
    json.dump(pages, open(db_path, "w"), indent=1)
    build = json.load(open(f"{C}/build.json"))
    names = [s["name"] for s in build["scenes"]]
    for page in scenes:
        if page not in names: build["scenes"].append({"name": page, "path": f"scenes/{page}.json", "loadFrames": 20, "unloadFrames": 2})
    json.dump(build, open(f"{C}/build.json", "w"), indent=1)


def progress_bar():
    """The bar a lesson's overlay fills while it goes home: across the top under
    the title, clear of the corner buttons and of the controls along the bottom
    and the sides, on a portrait or a landscape screen."""
    return obj("progress_holder", "ProgressHolder", [rt([0, -190], [640, 24], [0.5, 1], [0.5, 1])], [
        obj("progress_bar_obj", "ProgressBar", [rt(None, [640, 24]), image("progress_bar", "images/progress_fill.png", type="Filled", fillMethod="Horizontal", fillAmount=0)])])
