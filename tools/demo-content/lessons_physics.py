from scene_kit import *  # noqa: F401,F403  (the shared pieces)
# The physics lessons: the thermometer, the two circuits, friction and the
# exploded machine. Writes their scenes, pictures, materials, sounds and
# animations, adds their pages to the page database and their scenes to the
# build list (keeping what is there). Run after lessons.py, before ar_pages.py.
import json, math, os, struct, wave, zlib
for d in ["anim", "audio", "images", "materials", "scenes", "ar"]: os.makedirs(f"{C}/{d}", exist_ok=True)

def material(name, comment, colour):
    open(f"{C}/materials/{name}.mat", "w").write(f"# {comment}\nshader = Standard\ncolor _Color = {colour}\n")

# Pictures, sounds and materials.
# The control buttons are drawn by art.py.
material("thermometer_glass", "The thermometer's glass tube.", "0.9 0.95 1 0.4")
material("mercury", "The column: its height is its local scale y.", "0.8 0.1 0.1 1")
material("hot_object", "The hot object, tagged \"hot\".", "1 0.4 0.1 1")
material("cold_object", "The cold object, tagged \"cold\".", "0.5 0.8 1 1")
# The glowing parts: lighting turns on "_EMISSION" on each part's own instance.
material("circuit_lamp", "A lamp; it glows with the _EMISSION keyword.", "1 1 0.8 1\ncolor _EmissionColor = 1 0.85 0.35 1")
material("circuit_coil", "The coil; it glows with the _EMISSION keyword.", "0.8 0.5 0.2 1\ncolor _EmissionColor = 1 0.45 0.1 1")
material("circuit_hint", "The pulsing hint marker.", "0.2 1 0.3 0.8")
material("wire", "Circuit wires.", "0.2 0.2 0.2 1")
material("boat", "The boat.", "0.6 0.4 0.2 1")
material("wood", "The wooden block.", "0.7 0.5 0.3 1")
material("machine_part", "Parts of the exploded machine.", "0.6 0.6 0.65 1")

# Animations.
def clip(name, length, events=(), curves=None):
    json.dump({"length": length, "loop": False, "curves": curves or [], "events": list(events)}, open(f"{C}/anim/{name}.anim", "w"), indent=1)
def event(t, function, text=None):
    e = {"time": t, "function": function}
    if text is not None: e["string"] = text
    return e
def move_curve(path, prop, length, a, b): return [{"path": path, "property": prop, "keys": [[0, a], [length, b]]}]
def controller(name, params, states, transitions, default):
    json.dump({"parameters": params, "defaultState": default, "states": states, "transitions": transitions},
              open(f"{C}/anim/{name}.controller", "w"), indent=1)
def b(name): return {"name": name, "type": "Bool", "default": False}
def st(name, clip_=None): return {"name": name, "clip": f"anim/{clip_}.anim" if clip_ else None}
def tr(a, to, conds=(), exit=None):
    t = {"from": a, "to": to, "conditions": [{"parameter": p, "mode": m} for p, m in conds]}
    if exit is not None: t.update({"hasExitTime": True, "exitTime": exit})
    return t
def toggle(name, param, on_clip, off_clip):
    controller(name, [b(param)], [st("Off"), st("TurningOn", on_clip), st("On"), st("TurningOff", off_clip)],
               [tr("Off", "TurningOn", [(param, "If")]), tr("TurningOn", "On", exit=1.0),
                tr("On", "TurningOff", [(param, "IfNot")]), tr("TurningOff", "Off", exit=1.0)], "Off")

# The first circuit's switch only moves.
clip("circuit_switch_on", 0.3, curves=move_curve("", "localEulerAngles.z", 0.3, 0, -30))
clip("circuit_switch_off", 0.3, curves=move_curve("", "localEulerAngles.z", 0.3, -30, 0))
toggle("circuit_switch", "Switch", "circuit_switch_on", "circuit_switch_off")
# The second circuit's switch reports the lamps' state, then lets the hint back.
clip("switch_metal_on", 1.0, [event(0.5, "Light", "On"), event(1.0, "Light", "hintOn")], move_curve("SwitchMetal", "localEulerAngles.z", 0.5, 0, -30))
clip("switch_metal_off", 1.0, [event(0.5, "Light", "Off"), event(1.0, "Light", "hintOn")], move_curve("SwitchMetal", "localEulerAngles.z", 0.5, -30, 0))
toggle("switch_metal", "Switch", "switch_metal_on", "switch_metal_off")
# Friction: the boat's run with friction ends by offering the run without.
clip("boat_friction", 2.0, [event(2.0, "AnimationWithFrictionEnd")], move_curve("", "localPosition.x", 2.0, -1, 0))
clip("boat_slide", 1.0, [], move_curve("", "localPosition.x", 1.0, -1, 1))
controller("boat", [b("friction")], [st("Idle"), st("WithFriction", "boat_friction"), st("Stopped"), st("WithoutFriction", "boat_slide"), st("Slid")],
           [tr("Idle", "WithFriction", [("friction", "If")]), tr("WithFriction", "Stopped", exit=1.0),
            tr("Stopped", "WithoutFriction", [("friction", "IfNot")]), tr("WithoutFriction", "Slid", exit=1.0)], "Idle")
clip("wood_fall", 1.5, [event(1.5, "WoodFallingEnd")], move_curve("", "localPosition.y", 1.5, 1, 0))
clip("wood_slide", 1.0, [], move_curve("", "localPosition.x", 1.0, 0, 1))
controller("wood", [b("without_friction")], [st("Falling", "wood_fall"), st("Resting"), st("Sliding", "wood_slide"), st("Slid")],
           [tr("Falling", "Resting", exit=1.0), tr("Resting", "Sliding", [("without_friction", "If")]), tr("Sliding", "Slid", exit=1.0)], "Falling")
# The exploded machine: each press flips "explode".
clip("machine_explode", 1.0, [], [{"path": p, "property": "localPosition.x", "keys": [[0, 0], [1.0, x]]} for p, x in (("Cover", 1.5), ("Gear", -1.5))])
clip("machine_assemble", 1.0, [], [{"path": p, "property": "localPosition.x", "keys": [[0, x], [1.0, 0]]} for p, x in (("Cover", 1.5), ("Gear", -1.5))])
controller("machine", [b("explode")], [st("Assembled"), st("Exploding", "machine_explode"), st("Exploded"), st("Assembling", "machine_assemble")],
           [tr("Assembled", "Exploding", [("explode", "If")]), tr("Exploding", "Exploded", exit=1.0),
            tr("Exploded", "Assembling", [("explode", "IfNot")]), tr("Assembling", "Assembled", exit=1.0)], "Assembled")

# Scene pieces.
def renderer(id_, mat): return {"id": id_, "type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": f"materials/{mat}.mat"}}}
def part(id_, name, mat, comps=(), children=None, shape=None, **kw):
    """An object drawing a mesh part of a generated model, `shape` = (model, mesh)."""
    filt = shaped(id_ + "_filter", *shape) if shape else {"id": id_ + "_filter", "type": "MeshFilter", "fields": {}}
    return obj(id_, name, [filt, renderer(id_ + "_renderer", mat)] + list(comps), children, **kw)
def control(id_, name, sprite, wiring, slot, **f):
    # Lesson controls stand in a column at the right, above the bottom corner.
    return obj(id_, name, [rt([-160, 160 + 200 * slot], [180, 180], [1, 0], [1, 0]), image(id_ + "_image", sprite), button(id_ + "_button", wiring, **f)])

def overlay(controls):
    children = [
        obj("home", "HomeButton", [rt([110, -110], [140, 140], [0, 1], [0, 1]), image("home_image", "images/home.png"), button("home_button", [call("ar_ui", "HomeBtn")])]),
        obj("quit", "QuitButton", [rt([-110, -110], [140, 140], [1, 1], [1, 1]), image("quit_image", "images/quit.png"), button("quit_button", [call("ar_ui", "ExitApplication")])]),
        progress_bar(),
    ] + controls
    return obj("overlay", "Overlay", [rt(), {"id": "overlay_canvas", "type": "Canvas", "fields": {"sortingOrder": 10}},
                                      {"id": "ar_ui", "type": "AR_UI", "fields": {"progressHolder": {"ref": "progress_holder"}, "progressBar": {"ref": "progress_bar"}}}], children)
def lesson(page, root_children, controls):
    # The overlay belongs to the lesson: losing the page takes both away.
    return {"objects": [obj("lesson_root", page, [], list(root_children) + [overlay(controls)])]}
def lifted(transform, *args, **kw):
    """An object (obj's arguments) standing where `transform` puts it: above the page."""
    return obj(*args, transform=transform, **kw)
def at(x, y=0, z=0, scale=None):
    t = {"position": [x, y, z]}
    if scale: t["scale"] = scale
    return t

scenes = {}

# The thermometer: a trigger tube whose column is scaled from its base; the hot
# and cold objects wait beside it until a control moves them into contact.
def probe(id_, name, tag, mat, y, shape):
    return part(id_, name, mat, shape=shape, comps=[{"id": id_ + "_collider", "type": "SphereCollider", "fields": {"radius": 0.3}},
                                 {"id": id_ + "_mover", "type": "DemoContactMover", "fields": {"inside": [0.3, y, 0], "outside": [2.0, y, 0]}}],
                tag=tag, transform=at(2.0, y))
scale_renderer = {"id": "scale_renderer", "type": "MeshRenderer", "fields": {"sharedMaterial": model_part("thermometer", "materials", "Scale")}}
scenes["Thermometer"] = lesson("Thermometer", [
    part("tube", "ThermometerBody", "thermometer_glass", [
        {"id": "tube_collider", "type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.3, 2, 0.3], "center": [0, 1, 0]}},
        {"id": "thermometer", "type": "Thermometer", "fields": {"mercry": {"ref": "mercury"}}}],
        [obj("mercury", "Mercury", [], [part("mercury_mesh", "Column", "mercury", transform=at(0, 1, 0, [0.1, 2, 0.1]), shape=("thermometer", "Column"))],
             transform=at(0, 0, 0, [1, 0.7, 1])),
         part("bulb", "Bulb", "mercury", shape=("thermometer", "Bulb")),
         obj("scale", "Scale", [shaped("scale_filter", "thermometer", "Scale"), scale_renderer])], shape=("thermometer", "Tube")),
    probe("hot_object", "HotObject", "hot", "hot_object", 1.2, ("thermometer", "Hot")),
    probe("cold_object", "ColdObject", "cold", "cold_object", 0.6, ("thermometer", "Ice")),
], [control("hot_btn", "HotButton", "images/hot_button.png", [call("hot_object_mover", "Toggle")], 0),
    control("cold_btn", "ColdButton", "images/cold_button.png", [call("cold_object_mover", "Toggle")], 1)])

# The circuit with a coil: the particles flow at once, the lamp lights 6 s later.
scenes["Circuit"] = lesson("Circuit", [
    lifted(at(0, 0.85), "circuit_model", "CircuitModel", [
        {"id": "electricflow", "type": "Electricflow", "fields": {
            "coil": {"ref": "coil_renderer"}, "hint": {"ref": "circuit_hint"}, "Lamp": {"ref": "lamp_renderer"},
            "particleSystem": {"ref": "current_particles"}, "switchBtn": {"ref": "switch_animator"},
            "soundSwitch": {"ref": "switch_sound"}, "LighBulb_audio": {"ref": "lamp_sound"}}},
        source("switch_sound", "audio/switch_click.wav")], [
        placed("circuit_board", "Board", "circuit"),
        part("coil", "Coil", "circuit_coil", transform=at(-0.6), shape=("circuit", "Coil")),
        part("lamp", "Lamp", "circuit_lamp", [source("lamp_sound", "audio/lamp_hum.wav", loop=True)], transform=at(0.6, 0.5), shape=("circuit", "Bulb")),
        part("wires", "Wires", "wire", shape=("circuit", "Wires")),
        obj("current", "Current", [{"id": "current_particles", "type": "ParticleSystem", "fields": {"playOnAwake": False, "emissionRate": 30, "startLifetime": 1}}],
            [obj("current_sparks", "Sparks", [{"id": "sparks_particles", "type": "ParticleSystem", "fields": {"playOnAwake": False, "emissionRate": 10, "startLifetime": 0.5}}])]),
        part("switch", "Switch", "wire", [animator("switch_animator", "circuit_switch")], transform=at(0, -0.5), shape=("circuit", "Lever")),
        part("circuit_hint", "Hint", "circuit_hint", transform=at(0, -0.2, 0, [0.05, 0.05, 0.05]), shape=("circuit", "Marker")),
    ])], [control("switch_btn", "SwitchButton", "images/switch_button.png", [call("electricflow", "SwitchLight")], 0)])

# The circuit with two lamps: the switch's clip reports "On"/"Off", then "hintOn".
scenes["CircuitHints"] = lesson("CircuitHints", [
    lifted(at(0, 0.6), "hints_model", "CircuitModel", [
        animator("switch_metal_animator", "switch_metal"),
        {"id": "light_controller", "type": "LightControllerCircuit", "fields": {
            "Lamp1": {"ref": "lamp1_renderer"}, "Lamp2": {"ref": "lamp2_renderer"}, "hint": {"ref": "hints_hint"},
            "switchMetal": {"ref": "switch_metal_animator"}}}], [
        part("lamp1", "Lamp1", "circuit_lamp", transform=at(-0.6, 0.5), shape=("circuit", "Bulb")),
        part("lamp2", "Lamp2", "circuit_lamp", transform=at(0.6, 0.5), shape=("circuit", "Bulb")),
        part("switch_metal", "SwitchMetal", "wire", transform=at(0, -0.5), shape=("circuit", "Lever")),
        part("hints_hint", "Hint", "circuit_hint", transform=at(0, -0.2, 0, [0.05, 0.05, 0.05]), shape=("circuit", "Marker")),
    ])], [control("switch_metal_btn", "SwitchButton", "images/switch_button.png", [call("light_controller", "StartSwitchAnimation")], 0)])

# Friction: the run without friction is offered once the run with it has ended.
scenes["Friction"] = lesson("Friction", [
    part("boat", "Boat", "boat", [animator("boat_animator", "boat"),
                                  {"id": "boat_controller", "type": "BoatController", "fields": {"without_friction": {"ref": "slide_btn_button"}}}],
         transform=at(-1), shape=("props", "Boat")),
    part("wood", "Wood", "wood", [animator("wood_animator", "wood"),
                                  {"id": "wood_controller", "type": "WoodController", "fields": {"animator": {"ref": "wood_animator"}}}],
         transform=at(0, 1, 1), shape=("props", "Block")),
], [control("friction_btn", "FrictionButton", "images/friction_button.png", [call("boat_controller", "withFriction")], 0),
    control("slide_btn", "WithoutFrictionButton", "images/slide_button.png", [call("boat_controller", "withoutFriction")], 1, interactable=False)])

# The exploded machine.
scenes["ExplodedMachine"] = lesson("ExplodedMachine", [
    lifted(at(0, 0.25), "machine", "Machine", [animator("machine_animator", "machine"), {"id": "metro", "type": "Metro_Controller", "fields": {}}], [
        part("machine_body", "Body", "machine_part", shape=("machine", "Body")),
        part("machine_cover", "Cover", "machine_part", shape=("machine", "Cover")),
        part("machine_gear", "Gear", "machine_part", shape=("machine", "Gear"))])],
    [control("explode_btn", "ExplodeButton", "images/explode_button.png", [call("metro", "ExplodView")], 0)])

# Pages in the page database, scenes in the build list; entries already there stay.
colours = {"Thermometer": (230, 90, 90), "Circuit": (240, 200, 60), "CircuitHints": (250, 230, 120),
           "Friction": (150, 110, 70), "ExplodedMachine": (160, 160, 170)}
write_lessons(scenes, colours)
