from scene_kit import *  # noqa: F401,F403  (the shared pieces)
import os
import json, zlib, struct
# Pages of each topic's AR scene. Lesson scenes, page images and page database
# entries of pages beyond the first few come from the later scripts.
topics = {"Heart": ["HeartPump", "Lungs", "CellDivision"],
          "Eye": ["EyeLens", "Butterfly", "Gallery", "Skeleton", "DraggablePicture", "GravityView"],
          "Digestion": ["Stomach", "Fertilisation"],
          "Cells": ["CellDivision", "Fertilisation"],
          "Earth": ["WaterCycle", "Volcano", "WaterDam", "MoonPhases", "EarthDayNight", "Eruption"],
          "Physics": ["Thermometer", "Circuit", "CircuitHints", "Friction", "ExplodedMachine", "Dissolve",
                      "Conveyor", "FlipBook"],
          "Lab": ["LineFan", "Helix", "GeneratedTexture", "PresetCopy", "GpsPhone", "Character", "Encryption"]}
colours = {"HeartPump": (200, 40, 50), "Lungs": (230, 150, 160), "EyeLens": (90, 160, 220), "Stomach": (200, 140, 90),
           "WaterCycle": (40, 140, 230), "Thermometer": (230, 90, 90)}
import os
os.makedirs(f"{C}/ar", exist_ok=True); os.makedirs(f"{C}/materials", exist_ok=True)
# The page database: the lesson scripts that ran before add their pages;
# this script adds the first pages and keeps every other entry.
db_path = f"{C}/ar/book.pages"
targets = json.load(open(db_path))["targets"] if os.path.exists(db_path) else []
by_name = {t["name"]: t for t in targets}
for page, c in colours.items():
    if not os.path.exists(f"{C}/images/page_{page.lower()}.png"):  # page_art.py draws the real page
        png(f"{C}/images/page_{page.lower()}.png", 42, 59, c + (255,))
    t = {"name": page, "image": f"images/page_{page.lower()}.png", "width": 0.21}
    if page == "Lungs": t["virtualButtons"] = [{"name": "ShowInside", "rect": [0.65, 0.8, 0.25, 0.12]}]
    if page in by_name: by_name[page].update(t)
    else: by_name[page] = t
# The first pages lead the database, the lessons' pages follow in the order
# their scripts ran.
targets = [by_name[page] for page in colours] + [t for t in targets if t["name"] not in colours]
json.dump({"targets": targets}, open(db_path, "w"), indent=1)
known_pages = {t["name"] for t in targets}
open(f"{C}/materials/lungs.mat", "w").write("# The lungs model: its alpha shows what lies inside.\nshader = Standard\ncolor _Color = 1 1 1 1\n")
open(f"{C}/materials/page_frame.mat", "w").write("shader = Standard\ncolor _Color = 1 1 1 0.6\n")

def target(page):
    pid = page.lower()
    comps = [{"id": f"{pid}_target", "type": "ImageTargetBehaviour", "fields": {"TrackableName": page, "database": {"asset": "ar/book.pages"}}},
             {"id": f"{pid}_manager", "type": "ARManager", "fields": {}}]
    children = [obj(f"{pid}_frame", "PageFrame", [{"id": f"{pid}_frame_renderer", "type": "MeshRenderer", "fields": {"enabled": False, "sharedMaterial": {"asset": "materials/page_frame.mat"}}}])]
    if page == "Lungs":
        comps += [
            {"id": "lungs_details", "type": "ShowLungsDetails", "fields": {"lungs": {"ref": "lungs_model"}}},
            {"id": "lungs_vb_handler", "type": "VirtualButtonEventHandler", "fields": {
                "btnplay": {"ref": "lungs_play_button"},
                "OnButtonPressed": [{"target": "lungs_details", "method": "HandleVirtualButtonPressed"}],
                "OnButtonReleased": [{"target": "lungs_details", "method": "HandleVirtualButtonReleased"}]}}]
        children += [
            obj("lungs_vb", "ShowInside", [{"id": "lungs_vb_behaviour", "type": "VirtualButtonBehaviour", "fields": {"VirtualButtonName": "ShowInside"}}]),
            obj("lungs_model", "LungsModel", transform=ON_PAGE, comps=[
                shaped("lungs_filter", "lungs", "Lungs"),
                {"id": "lungs_renderer", "type": "MeshRenderer", "fields": {"enabled": False, "sharedMaterial": {"asset": "materials/lungs.mat"}}}]),
            obj("lungs_page_canvas", "PageCanvas", [rt(), {"id": "lungs_canvas", "type": "Canvas", "fields": {"enabled": False}}], [
                obj("lungs_play", "PlayButton", [
                    rt(amin=[1, 0], amax=[1, 0], size=[200, 200], pos=[-160, 160]),
                    {"id": "lungs_play_image", "type": "Image", "fields": {"sprite": {"asset": "images/play.png"}}},
                    {"id": "lungs_play_button", "type": "Button", "fields": {"onClick": [{"target": "lungs_breath", "method": "play"}]}},
                    {"id": "lungs_breath", "type": "AudioSource", "fields": {"clip": {"asset": "audio/click.wav"}, "playOnAwake": False}}])])]
    return obj(f"{pid}_target_obj", "ImageTarget_" + page, comps, children)

for topic, pages in topics.items():
    scene = {"objects": [
        # The AR camera looks down at the page from above and in front, the
        # way a phone held over the book does; lesson scenes are modelled at
        # the page's scale (a page is about 2 units across on screen).
        obj("ar_camera", "ARCamera", [{"id": "ar_camera_c", "type": "ARCamera", "fields": {}},
                                      {"id": "ar_camera_view", "type": "Camera", "fields": {
                                          "clearFlags": "SolidColor", "backgroundColor": [0.36, 0.3, 0.25, 1],
                                          "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 100}},
                                      {"id": "orientation", "type": "SceneOrientation", "fields": {"orientation": "Portrait"}}],
            transform={"position": [0, 3.2, -3.2], "rotation": [45, 0, 0]}),
        obj("child_targets", "ChildTargets", [], [obj("child_placeholder", "Placeholder", [])]),
    ] + [target(p) for p in pages if p in known_pages]}
    json.dump(scene, open(f"{C}/scenes/{topic}.json", "w"), indent=1)

# Placeholder lessons for the pages no lesson script has written yet.
for page in colours:
    if page != "Lungs" and os.path.exists(f"{C}/scenes/{page}.json"): continue
    pid = page.lower()
    # The overlay belongs to the lesson: losing the page takes both away.
    scene = {"objects": [
        obj("lesson_root", page, [], [placed("model", "Model", "lungs", ON_PAGE) if page == "Lungs" else obj("model", "Model", [
            {"id": "model_filter", "type": "MeshFilter", "fields": {}},
            {"id": "model_renderer", "type": "MeshRenderer", "fields": {}}]),
        obj("overlay", "Overlay", [rt(), {"id": "overlay_canvas", "type": "Canvas", "fields": {"sortingOrder": 10}},
                                   {"id": "ar_ui", "type": "AR_UI", "fields": {"progressHolder": {"ref": "progress_holder"}, "progressBar": {"ref": "progress_bar"}}}], [
            obj("home", "HomeButton", [rt(amin=[0, 1], amax=[0, 1], size=[140, 140], pos=[110, -110]),
                                       {"id": "home_image", "type": "Image", "fields": {"sprite": {"asset": "images/home.png"}}},
                                       {"id": "home_button", "type": "Button", "fields": {"onClick": [{"target": "ar_ui", "method": "HomeBtn"}]}}]),
            obj("quit", "QuitButton", [rt(amin=[1, 1], amax=[1, 1], size=[140, 140], pos=[-110, -110]),
                                       {"id": "quit_image", "type": "Image", "fields": {"sprite": {"asset": "images/quit.png"}}},
                                       {"id": "quit_button", "type": "Button", "fields": {"onClick": [{"target": "ar_ui", "method": "ExitApplication"}]}}]),
            progress_bar()])])]}
    json.dump(scene, open(f"{C}/scenes/{page}.json", "w"), indent=1)

build = json.load(open(f"{C}/build.json"))
names = [s["name"] for s in build["scenes"]]
for topic in topics:
    if topic not in names:
        build["scenes"].append({"name": topic, "path": f"scenes/{topic}.json", "loadFrames": 30})
        names.append(topic)
for page in colours:
    if page not in names:
        build["scenes"].append({"name": page, "path": f"scenes/{page}.json", "loadFrames": 20, "unloadFrames": 2})
json.dump(build, open(f"{C}/build.json", "w"), indent=1)
