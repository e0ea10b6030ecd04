from scene_kit import *  # noqa: F401,F403  (the shared pieces)
import os
import json, os, zlib, struct, wave, math
from texts import STRINGS
for d in ["anim", "audio", "images", "materials", "scenes"]: os.makedirs(f"{C}/{d}", exist_ok=True)

# The narration, the effects and the dam's sounds are made by media.py.
# The buttons, flags and hints these lessons show are drawn by art.py.
open(f"{C}/materials/worm_opaque.mat", "w").write("shader = Standard\ncolor _Color = 0.4 0.7 0.2 1\n")
open(f"{C}/materials/worm_transparent.mat", "w").write("shader = Standard\ncolor _Color = 0.4 0.7 0.2 0.3\n")

def clip(name, length, events, curves=None, loop=False):
    json.dump({"length": length, "loop": loop, "curves": curves or [], "events": events}, open(f"{C}/anim/{name}.anim", "w"), indent=1)
def alert(t, text): return {"time": t, "function": "Alert", "string": text}
def started_ended(length, extra=()): return [alert(0, "Started")] + list(extra) + [alert(length, "Ended")]
def scale_curve(path, length, peak): return [{"path": path, "property": p, "keys": [[0, 1], [length / 2, peak], [length, 1]]} for p in ("localScale.x", "localScale.y")]
def controller(name, params, states, transitions, default):
    json.dump({"parameters": params, "defaultState": default, "states": states, "transitions": transitions},
              open(f"{C}/anim/{name}.controller", "w"), indent=1)
def b(name): return {"name": name, "type": "Bool", "default": False}
def trig(name): return {"name": name, "type": "Trigger"}
def st(name, clip=None): return {"name": name, "clip": f"anim/{clip}.anim" if clip else None}
def tr(a, to, conds=(), exit=None):
    t = {"from": a, "to": to, "conditions": [{"parameter": p, "mode": m} for p, m in conds]}
    if exit is not None: t.update({"hasExitTime": True, "exitTime": exit})
    return t

# A bool toggles the model forward (true) and back (false); each way plays once.
def toggle_controller(name, param, fwd, back, extra_params=()):
    controller(name, [b(param)] + list(extra_params), [st("Idle"), st("Forward", fwd), st("Shown"), st("Back", back)],
               [tr("Idle", "Forward", [(param, "If")]), tr("Forward", "Shown", exit=1.0),
                tr("Shown", "Back", [(param, "IfNot")]), tr("Back", "Idle", exit=1.0)], "Idle")

clip("heart_beat", 2.0, started_ended(2.0), scale_curve("Heart", 2.0, 1.2))
clip("heart_reverse", 2.0, started_ended(2.0), scale_curve("Heart", 2.0, 0.8))
controller("heart", [b("Start"), b("Reverse")], [st("Idle"), st("Beat", "heart_beat"), st("Shown"), st("Reverse", "heart_reverse"), st("Reversed")],
           [tr("Idle", "Beat", [("Start", "If")]), tr("Beat", "Shown", exit=1.0), tr("Shown", "Reverse", [("Reverse", "If")]),
            tr("Reverse", "Reversed", exit=1.0), tr("Reversed", "Beat", [("Reverse", "IfNot")])], "Idle")
clip("eye_focus", 1.5, started_ended(1.5), scale_curve("Lens", 1.5, 1.3))
clip("eye_relax", 1.5, started_ended(1.5), scale_curve("Lens", 1.5, 0.9))
clip("eye_return", 1.0, started_ended(1.0))
controller("eye", [b("Start"), b("return")], [st("Idle"), st("Focus", "eye_focus"), st("Focused"), st("Relax", "eye_relax"), st("Return", "eye_return")],
           [tr("Idle", "Focus", [("Start", "If"), ("return", "IfNot")]), tr("Focus", "Focused", exit=1.0),
            tr("Focused", "Relax", [("Start", "IfNot"), ("return", "IfNot")]), tr("Relax", "Idle", exit=1.0),
            tr("Idle", "Return", [("return", "If")]), tr("Focused", "Return", [("return", "If")]), tr("Return", "Idle", exit=1.0)], "Idle")
clip("stomach_digest", 3.0, started_ended(3.0), scale_curve("Stomach", 3.0, 1.15))
controller("stomach", [b("Start")], [st("Idle"), st("Digest", "stomach_digest"), st("Done")],
           [tr("Idle", "Digest", [("Start", "If")]), tr("Digest", "Done", exit=1.0)], "Idle")
clip("water_cycle", 3.0, started_ended(3.0))
controller("water_cycle", [b("Start"), trig("Reset")], [st("Idle"), st("Cycle", "water_cycle"), st("Done")],
           [tr("Any State", "Idle", [("Reset", "If")]), tr("Idle", "Cycle", [("Start", "If")]), tr("Cycle", "Done", exit=1.0)], "Idle")
clip("cell_divide", 2.0, started_ended(2.0), scale_curve("", 2.0, 1.4))
controller("cell_stage", [b("Start"), trig("Reset")], [st("Idle"), st("Divide", "cell_divide"), st("Done")],
           [tr("Any State", "Idle", [("Reset", "If")]), tr("Idle", "Divide", [("Start", "If")]), tr("Divide", "Done", exit=1.0)], "Idle")
clip("fertilisation", 10.0, [alert(t, "pause") for t in (2, 4, 6, 8)])
controller("fertilisation", [b("Start")], [st("Idle"), st("Journey", "fertilisation"), st("Done")],
           [tr("Idle", "Journey", [("Start", "If")]), tr("Journey", "Done", exit=1.0)], "Idle")
clip("butterfly_grow", 2.0, started_ended(2.0, [alert(1.0, "Transparent")]))
clip("butterfly_back", 2.0, started_ended(2.0, [alert(1.0, "OP")]))
toggle_controller("butterfly", "Start", "butterfly_grow", "butterfly_back")
clip("volcano_erupt", 4.0, [{"time": 4.0, "function": "Ended"}])
controller("volcano", [b("Start")], [st("Idle"), st("Erupt", "volcano_erupt"), st("Done")],
           [tr("Idle", "Erupt", [("Start", "If")]), tr("Erupt", "Done", exit=1.0)], "Idle")
clip("dam_open", 2.0, started_ended(2.0))
clip("dam_close", 2.0, started_ended(2.0))
toggle_controller("water_dam", "Start", "dam_open", "dam_close")

def renderer(id_, mat=None):
    f = {}
    if mat: f["sharedMaterial"] = {"asset": mat}
    return {"id": id_, "type": "MeshRenderer", "fields": f}

def overlay(page, play_wiring, play_sprite="images/play.png", extra_buttons=()):
    # Each lesson's own narration, spoken by media.py.
    sound = {"id": "sound", "type": "SoundManager", "fields": {
        "sfx": [{"ref": "effect"}], "voice": {"ref": "voice"},
        **{lang: {"asset": f"audio/narration/{page}_{lang}.ogg"} for lang in ("ar", "en", "fr")},
        "ArabicBtn": {"ref": "btn_ar"}, "EnglishBtn": {"ref": "btn_en"}, "FrenchBtn": {"ref": "btn_fr"}}}
    children = [
        obj("home", "HomeButton", [rt([110, -110], [140, 140], [0, 1], [0, 1]), image("home_image", "images/home.png"), button("home_button", [call("ar_ui", "HomeBtn")])]),
        obj("quit", "QuitButton", [rt([-110, -110], [140, 140], [1, 1], [1, 1]), image("quit_image", "images/quit.png"), button("quit_button", [call("ar_ui", "ExitApplication")])]),
        progress_bar(),
        obj("play", "PlayButton", [rt([-160, 160], [200, 200], [1, 0], [1, 0]), image("play_image", play_sprite), button("play_button", play_wiring)]),
        # The lesson's heading, in the language the learner picks (texts.py); the
        # buttons beside it keep the pointer.
        obj("title", "LessonTitle", [rt([0, -90], [680, 110], [0.5, 1], [0.5, 1]),
                                     {"id": "title_text", "type": "Text", "fields": {
                                         "text": STRINGS[f"lesson.{page}.title"][1], "textId": f"lesson.{page}.title", "fontSize": 52, "fontStyle": "Bold",
                                         "alignment": "MiddleCenter", "bestFit": True, "minSize": 24, "maxSize": 52,
                                         "raycastTarget": False}}]),
    ] + list(extra_buttons)
    # Along the bottom from the left: the languages, then the sounds. The row
    # ends short of the play button in the bottom right corner on a portrait
    # screen 1080 wide.
    for k, lang in enumerate(["ar", "en", "fr"]):
        children.append(obj(f"lang_{lang}", {"ar": "ArabicButton", "en": "EnglishButton", "fr": "FrenchButton"}[lang],
                            [rt([90 + 126 * k, 110], [120, 120], [0, 0], [0, 0]), image(f"flag_{lang}", f"images/flag_{lang}.png"),
                             button(f"btn_{lang}", [call("languages", "SetLanguage", lang)])]))
    for name, method, px in [("VoiceButton", "playVoice", 486), ("EffectsButton", "playEffect", 612), ("MuteButton", "MuteEffect", 738)]:
        children.append(obj(name.lower(), name, [rt([px, 110], [120, 120], [0, 0], [0, 0]), image(name.lower() + "_image", f"images/{name.lower()}.png"),
                                                 button(name.lower() + "_button", [call("sound", method)])]))
    # Pause and stop, in a column under the home button: the right side is the
    # lesson's own (its play button and controls), which on a landscape screen
    # reach as high as this column.
    for name, method, py in [("PauseVoiceButton", "pauseVoice", -290), ("PauseEffectButton", "pauseEffect", -430),
                             ("StopEffectButton", "StopEffect", -570), ("StopNarrationButton", "StopVoice", -710)]:
        children.append(obj(name.lower(), name, [rt([110, py], [120, 120], [0, 1], [0, 1]), image(name.lower() + "_image", f"images/{name.lower()}.png"),
                                                 button(name.lower() + "_button", [call("sound", method)])]))
    return obj("overlay", "Overlay", [rt(), {"id": "overlay_canvas", "type": "Canvas", "fields": {"sortingOrder": 10}},
                                      {"id": "ar_ui", "type": "AR_UI", "fields": {"progressHolder": {"ref": "progress_holder"}, "progressBar": {"ref": "progress_bar"}}},
                                      sound, {"id": "languages", "type": "TextLanguage", "fields": {}}, source("voice"), source("effect", "audio/bubbles.wav", loop=True)], children)

def lesson(page, root_children, root_comps, play_wiring, **kw):
    # The overlay belongs to the lesson: losing the page takes both away.
    return {"objects": [obj("lesson_root", page, root_comps, root_children + [overlay(page, play_wiring, **kw)])]}

def model(id_, name, ctrl, member, extra_children=None, extra_comps=()):
    return obj(id_, name, [animator(id_ + "_animator", ctrl), member] + list(extra_comps),
               extra_children or [obj(id_ + "_mesh", "Mesh", [{"id": id_ + "_filter", "type": "MeshFilter", "fields": {}}, renderer(id_ + "_renderer")])])
def part(id_, name): return obj(id_, name, [{"id": id_ + "_filter", "type": "MeshFilter", "fields": {}}, renderer(id_ + "_renderer")])

scenes = {}
scenes["HeartPump"] = lesson("HeartPump", [model("heart_model", "HeartModel", "heart", {"id": "cardio", "type": "Animate_Cardio", "fields": {
    "Cardio_Animator": {"ref": "heart_model_animator"}, "button": {"ref": "play_image"},
    "normal": {"asset": "images/heart_normal.png"}, "playing": {"asset": "images/heart_playing.png"}}}, [placed("heart_part", "Heart", "heart", ON_PAGE)])],
    [], [call("cardio", "Animate")], play_sprite="images/heart_normal.png")
scenes["EyeLens"] = lesson("EyeLens", [model("eye_model", "EyeModel", "eye", {"id": "eye", "type": "Animate_eye", "fields": {
    "BetterFly_Animator": {"ref": "eye_model_animator"}, "button": {"ref": "play_image"}}}, [placed("eyeball", "Eyeball", "eye", ON_PAGE), placed("lens", "Lens", "eye_lens", {"position": [0, 0.5, -0.3]})])], [], [call("eye", "Animate")])
scenes["Stomach"] = lesson("Stomach", [model("stomach_model", "StomachModel", "stomach", {"id": "stomach", "type": "stomachPLay", "fields": {
    "Stomach_Animator": {"ref": "stomach_model_animator"}, "button": {"ref": "play_image"}}}, [placed("stomach_part", "Stomach", "stomach", ON_PAGE)])], [], [call("stomach", "StartAnimate")])
rain = obj("rain", "Rain", [{"id": "rain_main", "type": "ParticleSystem", "fields": {"emissionRate": 20, "startLifetime": 1.5}}],
           [obj("drizzle", "Drizzle", [{"id": "rain_drizzle", "type": "ParticleSystem", "fields": {"emissionRate": 5, "startLifetime": 1}}])])
scenes["WaterCycle"] = lesson("WaterCycle", [model("cycle_model", "CycleModel", "water_cycle", {"id": "cycle", "type": "Cycle", "fields": {
    "Water_Animator": {"ref": "cycle_model_animator"}, "button": {"ref": "play_image"}, "Rain": {"ref": "rain"}}}, [placed("cycle_mesh", "Mesh", "water_cycle")]), rain], [], [call("cycle", "StartAnimate")])
stages = []
for k in range(5):
    # Each stage shows its phase of mitosis.
    phase = ["interphase", "prophase", "metaphase", "anaphase", "telophase"][k]
    stages.append(obj(f"stage{k}", f"Stage{k}", [animator(f"stage{k}_animator", "cell_stage"), {"id": f"stage{k}_state", "type": "State", "fields": {"script": {"ref": "division"}}}],
                      [placed(f"stage{k}_cell", "Cell", f"cell_{phase}", ON_PAGE)], active=(k == 0)))
# The stages in a row above the play button (its top is 260 pixels up).
stage_buttons = [obj(f"stage_btn{k}", f"StageButton{k}", [rt([-400 + 200 * k, 370], [160, 160], [0.5, 0], [0.5, 0]), image(f"stage_btn{k}_image", f"images/step_{['one', 'two', 'three', 'four', 'five'][k]}.png"),
                                                          button(f"stage_btn{k}_button", [call("division", "StartAnimation", k)])]) for k in range(5)]
div = {"id": "division", "type": "ANimationStart", "fields": {
    "devision_cellulaire": [{"ref": f"stage{k}_animator"} for k in range(5)], "devision": [{"ref": f"stage{k}"} for k in range(5)],
    "Buttons": [{"ref": f"stage_btn{k}"} for k in range(5)]}}
scenes["CellDivision"] = lesson("CellDivision", stages, [div], [call("division", "StartAnimation", 0)], extra_buttons=stage_buttons)
hand = obj("hand", "Hand", [rt([-160, 380], [120, 120], [1, 0], [1, 0]), image("hand_image", "images/hand.png")], active=False)
scenes["Fertilisation"] = lesson("Fertilisation", [model("fert_model", "FertilisationModel", "fertilisation", {"id": "fert", "type": "fecondation", "fields": {
    "PauseAnimator": {"ref": "fert_model_animator"}, "button": {"ref": "play_image"},
    **{n: {"asset": f"images/step_{n}.png"} for n in ["one", "two", "three", "four", "five"]},
    "hand": {"ref": "hand"}, "sfx": {"ref": "step_sound"}, "sfx_clips": [{"asset": f"audio/step_{k}.wav"} for k in range(6)]}},
    [placed("fert_mesh", "Mesh", "fertilisation", ON_PAGE)], extra_comps=[source("step_sound")])], [], [call("fert", "StartAnimate"), call("step_sound", "play"), call("hand", "SetActive", False)],
    play_sprite="images/step_one.png", extra_buttons=[hand])
scenes["Butterfly"] = lesson("Butterfly", [model("fly_model", "ButterflyModel", "butterfly", {"id": "fly", "type": "Animate_betterFly", "fields": {
    "BetterFly_Animator": {"ref": "fly_model_animator"}, "button": {"ref": "play_image"}, "Worm": {"ref": "worm"},
    "Transparent": {"asset": "materials/worm_transparent.mat"}, "Opaque": {"asset": "materials/worm_opaque.mat"}}},
    [obj("worm", "Worm", [shaped("worm_filter", "butterfly", "Caterpillar"), renderer("worm_renderer", "materials/worm_opaque.mat")]),
     placed("butterfly", "Butterfly", "butterfly", {"position": [0, 0.35, 0]})])],
    [], [call("fly", "Animate")])
scenes["Volcano"] = lesson("Volcano", [model("volcano_model", "VolcanoModel", "volcano", {"id": "playpause", "type": "PlayPause", "fields": {
    "PauseAnimator": {"ref": "volcano_model_animator"}, "button": {"ref": "play_image"}}}, [placed("volcano_mesh", "Mesh", "volcano")])], [], [call("playpause", "StartAnimate")])
scenes["WaterDam"] = lesson("WaterDam", [model("dam_model", "DamModel", "water_dam", {"id": "dam", "type": "WaterDam", "fields": {
    "Stomach_Animator": {"ref": "dam_model_animator"}, "button": {"ref": "play_image"}, "audioSource": {"ref": "dam_sound"},
    "open_loop": {"asset": "audio/water_loop.wav"}, "close": {"asset": "audio/dam_close.wav"}, "VoixOff": {"ref": "dam_voice"}}},
    [placed("dam_mesh", "Mesh", "dam")], extra_comps=[source("dam_sound", volume=0.4), source("dam_voice", "audio/voice_over_dam.ogg")])], [],
    [call("dam", "StartAnimate")],
    extra_buttons=[obj("close_btn", "CloseButton", [rt([-160, 380], [160, 160], [1, 0], [1, 0]), image("close_image", "images/close.png"), button("close_button", [call("dam", "Close")])]),
                   obj("voice_off_btn", "StopVoiceButton", [rt([-160, 560], [160, 160], [1, 0], [1, 0]), image("voice_off_image", "images/mutebutton.png"), button("voice_off_button", [call("dam", "StopVoice"), call("dam_voice", "play")])])])
# New pages on the topics' AR scenes and in the page database.
colours = {"CellDivision": (120, 200, 120), "Fertilisation": (240, 180, 200), "Butterfly": (250, 200, 60), "Volcano": (200, 80, 30), "WaterDam": (60, 90, 200)}
write_lessons(scenes, colours)
