from scene_kit import *  # noqa: F401,F403  (the shared pieces)
import os
import json, zlib, struct
# The labelled skeleton, the draggable picture, the sky and earth lessons and
# the material effects: their scenes, pictures, materials and animations.
for d in ["anim", "images", "materials", "scenes", "ar"]: os.makedirs(f"{C}/{d}", exist_ok=True)

png(f"{C}/images/picture.png", 30, 20, (230, 200, 120, 255))
png(f"{C}/images/belt.png", 16, 16, (90, 90, 90, 255))
for k in range(8): png(f"{C}/images/flip_{k}.png", 16, 16, (30 * k, 255 - 30 * k, 120, 255))
materials = {
    "moon.mat": "# The moon: lit on one side, so its turn shows the phases.\nshader = Standard\ncolor _Color = 1 1 1 1\ntexture _MainTex = models/moon.glb#textures/MoonSurface\n",
    "earth.mat": "# The earth by day; earth_night.mat lays the night side over it.\nshader = Standard\ncolor _Color = 1 1 1 1\ntexture _MainTex = models/earth.glb#textures/EarthDay\n",
    "earth_night.mat": "# The night side laid over the earth's day picture; Vector1_4385052A moves the terminator.\nshader = Standard\ncolor _Color = 1 1 1 0.6\ntexture _MainTex = models/earth.glb#textures/EarthDay\nfloat Vector1_4385052A = 0\n",
    "moon_light.mat": "# The moon's light on the earth; Vector3_BB28AB1D places it.\nshader = Standard\ncolor _Color = 1 1 0.8 0.4\nvector Vector3_BB28AB1D = -1 0 0 0\n",
    "volcano_lava.mat": "# The volcano: Lava is the height of the glowing lava.\nshader = Standard\ncolor _Color = 1 1 1 1\ntexture _MainTex = models/volcano.glb#textures/Rock\nfloat Lava = 3.5\n",
    "dissolve.mat": "# Dissolves above _CutoffHeight, with an edge as rough as _NoiseStrength.\nshader = Standard\ncolor _Color = 0.3 0.8 0.6 1\nfloat _CutoffHeight = 0\nfloat _NoiseStrength = 0.25\n",
    "conveyor.mat": "# A repeating belt texture that slides along u.\nshader = Standard\ntexture _BaseMap = images/belt.png\noffset _BaseMap = 0 0\n",
    "flipbook.mat": "shader = Standard\ntexture _MainTex = images/flip_0.png\n",
}
for name, text in materials.items(): open(f"{C}/materials/{name}", "w").write(text)

def anim(name, data): json.dump(data, open(f"{C}/anim/{name}", "w"), indent=1)
def loop_controller(name, clip):
    anim(f"{name}.controller", {"parameters": [], "defaultState": "Play", "states": [{"name": "Play", "clip": f"anim/{clip}.anim"}], "transitions": []})
# The skeleton turns on its stand; a second in, its clip shows the note.
anim("skeleton_turn.anim", {"length": 8.0, "loop": True, "events": [{"time": 1.0, "function": "NotifyEvent"}],
                            "curves": [{"path": "", "property": "localEulerAngles.y", "keys": [[0, 0], [8, 360]]}]})
loop_controller("skeleton", "skeleton_turn")
# The earth's orbit: a turn about z every 12 seconds, read by the z-driven shaders.
anim("earth_orbit.anim", {"length": 12.0, "loop": True, "events": [],
                          "curves": [{"path": "", "property": "localEulerAngles.z", "keys": [[0, 0], [12, 360]]}]})
loop_controller("earth_orbit", "earth_orbit")

def text(id_, words, size=28): return {"id": id_, "type": "Text", "fields": {"text": words, "fontSize": size}}
def renderer(id_, mat=None):
    f = {}
    if mat: f["sharedMaterial"] = {"asset": mat}
    return {"id": id_, "type": "MeshRenderer", "fields": f}
def mesh(id_, name, mat, extra=(), transform=None, children=None, shape=None):
    """An object drawing a mesh part of a generated model, `shape` = (model, mesh)."""
    filt = shaped(id_ + "_filter", *shape) if shape else {"id": id_ + "_filter", "type": "MeshFilter", "fields": {}}
    return obj(id_, name, [filt, renderer(id_ + "_renderer", mat)] + list(extra), children, transform=transform)
# A slider 800 pixels wide whose own rectangle is its track: x = 140 is its
# minimum and x = 940 its maximum on a 1080-wide screen. Its fill and its knob
# show the value; the knob is narrow enough that a press beside it moves it.
def slider(id_, name, lo, hi, value, y=400):
    def part(suffix, size):
        return dict(rt(None, size), id=f"{id_}_{suffix}_rect")
    return obj(id_, name, [rt([0, y], [800, 60], [0.5, 0], [0.5, 0]), image(id_ + "_track", "images/slider_track.png"),
                           comp(id_ + "_slider", "Slider", minValue=lo, maxValue=hi, value=value,
                                fillRect=ref(f"{id_}_fill_rect"), handleRect=ref(f"{id_}_handle_rect"))], [
        obj(id_ + "_fill", "Fill", [part("fill", [800, 36]), image(id_ + "_fill_image", "images/progress_fill.png", raycastTarget=False)]),
        obj(id_ + "_handle", "Handle", [part("handle", [72, 72]), image(id_ + "_handle_image", "images/button.png")])])
def canvas(id_, children):
    return obj(id_, "LessonCanvas", [rt(), comp(id_ + "_canvas", "Canvas", sortingOrder=5)], children)

def overlay():
    return obj("overlay", "Overlay", [rt(), comp("overlay_canvas", "Canvas", sortingOrder=10),
                                      comp("ar_ui", "AR_UI", progressHolder=ref("progress_holder"), progressBar=ref("progress_bar"))], [
        obj("home", "HomeButton", [rt([110, -110], [140, 140], [0, 1], [0, 1]), image("home_image", "images/home.png"), button("home_button", [call("ar_ui", "HomeBtn")])]),
        obj("quit", "QuitButton", [rt([-110, -110], [140, 140], [1, 1], [1, 1]), image("quit_image", "images/quit.png"), button("quit_button", [call("ar_ui", "ExitApplication")])]),
        progress_bar()])

def lesson(page, children, comps=()):
    # The overlay belongs to the lesson: losing the page takes both away.
    return {"objects": [obj("lesson_root", page, list(comps), list(children) + [overlay()])]}

scenes = {}
# A labelled skeleton: callouts follow its parts on screen, legend buttons.
parts = [("skull", "Skull", 1.5), ("ribs", "Ribs", 0.5), ("pelvis", "Pelvis", -0.5)]
scenes["Skeleton"] = lesson("Skeleton", [
    obj("lesson_camera", "LessonCamera", [comp("lesson_camera_c", "Camera", fieldOfView=60)], transform={"position": [0, 0, -5]}),
    obj("skeleton_model", "SkeletonModel", [{"id": "skeleton_animator", "type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "anim/skeleton.controller"}}},
                                             comp("skeleton_events", "AnimationEvents", Event=[call("note", "SetActive", True)])],
        [mesh(pid, name, None, transform={"position": [0, y, 0]}, shape=("skeleton", name)) for pid, name, y in parts]),
    canvas("skeleton_ui", [obj(f"{pid}_label", f"{name}Label", [rt(None, [200, 60]), text(f"{pid}_text", name)]) for pid, name, _ in parts] + [
        obj("legend", "Legend", [rt([0, -300], [700, 80], [0.5, 1], [0.5, 1]), text("legend_text_c", "Bones hold the body up and guard its organs")]),
        obj("bones_legend", "BonesLegend", [rt([0, -400], [700, 60], [0.5, 1], [0.5, 1]), text("bones_text", "206 bones")]),
        obj("joints_legend", "JointsLegend", [rt([0, -460], [700, 60], [0.5, 1], [0.5, 1]), text("joints_text", "Joints let them move")], active=False),
        obj("note", "Note", [rt([0, -540], [700, 60], [0.5, 1], [0.5, 1]), text("note_text", "The skeleton turns on its stand")], active=False),
        obj("legend_btn", "LegendButton", [rt([160, 400], [200, 120], [0, 0], [0, 0]), image("legend_btn_image", "images/info.png"),
                                           comp("legend_toggle", "legend_text", Legend=ref("legend")), button("legend_btn_button", [call("legend_toggle", "ShowLegend")])]),
        obj("legends_btn", "LegendsButton", [rt([400, 400], [200, 120], [0, 0], [0, 0]), image("legends_btn_image", "images/info.png"),
                                             comp("legends_toggle", "legend_text_multiple", Legend=[ref("bones_legend"), ref("joints_legend")]),
                                             button("legends_btn_button", [call("legends_toggle", "ShowLegend")])])])],
    [comp("callouts", "CalloutText", cam=ref("lesson_camera_c"), cible=[ref(f"{pid}_label") for pid, _, _ in parts], feature=[ref(pid) for pid, _, _ in parts])])
# A picture that drags about the screen but never leaves it.
scenes["DraggablePicture"] = lesson("DraggablePicture", [canvas("picture_ui", [
    obj("picture", "Picture", [rt([0, 0], [300, 200]), image("picture_image", "images/picture.png"), comp("picture_drag", "ClickableImage")])])])
# The moon phases: 30 slider units make a full turn.
scenes["MoonPhases"] = lesson("MoonPhases", [
    mesh("moon", "Moon", "materials/moon.mat", [comp("moon_phases", "MoonPhases", slider=ref("phase_slider_slider"))], transform={"position": [0, 0.5, 0], "rotation": [90, 0, 0]},
         shape=("moon", "Moon")),
    canvas("moon_ui", [slider("phase_slider", "PhaseSlider", 0, 30, 0)])])
# The turning earth with its night side and the moon's light.
scenes["EarthDayNight"] = lesson("EarthDayNight", [
    mesh("earth", "Earth", "materials/earth.mat", [comp("earth_rotator", "EarthRotator", speed=30)], shape=("earth", "Earth"), transform=ON_PAGE),
    obj("orbit", "Orbit", [{"id": "orbit_animator", "type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "anim/earth_orbit.controller"}}}]),
    mesh("night", "NightSide", "materials/earth_night.mat", [comp("night_cycle", "nightCycle", earth=ref("earth"))], shape=("earth", "NightSide"), transform=ON_PAGE),
    mesh("night_va", "NightSideOrbit", "materials/earth_night.mat", [comp("night_cycle_va", "nightCycle_va", earth=ref("orbit"))], shape=("earth", "NightSideOuter"),
         transform=ON_PAGE),
    mesh("moon_light", "MoonLight", "materials/moon_light.mat", [comp("moon_system", "MoonSystem", earth=ref("orbit"))], shape=("earth", "MoonGlow"),
         transform=ON_PAGE)])
# The volcano: the slider raises the lava; at 0.567 and below it smokes.
scenes["Eruption"] = lesson("Eruption", [
    mesh("volcano", "Volcano", "materials/volcano_lava.mat", [comp("volcano_c", "SVolcane", VolcanoM={"asset": "materials/volcano_lava.mat"},
                                                                     mainSlider=ref("lava_slider_slider"), smoke=ref("smoke_ps"))],
         children=[obj("smoke", "Smoke", [comp("smoke_ps", "ParticleSystem", emissionRate=15, startLifetime=2)], transform={"position": [0, 0.55, 0]}),
                   obj("lava_flow", "LavaFlow", [shaped("lava_flow_filter", "volcano", "Lava"), renderer("lava_flow_renderer", "models/volcano.glb#materials/Lava")])],
         transform={"scale": [2, 2, 2]}, shape=("volcano", "Mountain")),
    canvas("eruption_ui", [slider("lava_slider", "LavaSlider", 0, 1, 1)])])
scenes["Dissolve"] = lesson("Dissolve", [mesh("dissolving", "DissolvingModel", "materials/dissolve.mat", [comp("dissolve_c", "DissolveObject", objectHeight=2)],
                                              transform={"position": [0, 1, 0]}, shape=("props", "Vase"))])
scenes["Conveyor"] = lesson("Conveyor", [mesh("belt", "Belt", "materials/conveyor.mat", [comp("belt_scroll", "RotateTextureOffset", scrollSpeed=0.25)], shape=("props", "Belt"))])
scenes["FlipBook"] = lesson("FlipBook", [mesh("flip_screen", "FlipScreen", "materials/flipbook.mat",
                                              [comp("flip_c", "animatedTexture", frames=[{"asset": f"images/flip_{k}.png"} for k in range(8)])],
                                              shape=("props", "Screen"))])
# Their pages in the page database and their scenes in the build list.
colours = {"Skeleton": (235, 235, 220), "DraggablePicture": (230, 200, 120), "MoonPhases": (60, 60, 110), "EarthDayNight": (30, 90, 160),
           "Eruption": (180, 60, 20), "Dissolve": (60, 200, 150), "Conveyor": (110, 110, 110), "FlipBook": (200, 120, 220)}
write_lessons(scenes, colours)
