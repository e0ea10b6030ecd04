from scene_kit import *  # noqa: F401,F403  (the shared pieces)
# The lab lessons: the line fan, the job-computed helix, the generated texture,
# a preset copied between two renderers, the GPS and phone samples, the
# character samples and the encryption round trip. Writes their scenes,
# materials, animation controller and template, adds their pages to the page
# database and their scenes to the build list (keeping what is there). Run
# after lessons.py, before ar_pages.py.
import json, os, struct, zlib
for d in ["anim", "images", "materials", "meshes", "scenes", "templates", "ar"]: os.makedirs(f"{C}/{d}", exist_ok=True)

def material(name, comment, colour):
    open(f"{C}/materials/{name}.mat", "w").write(f"# {comment}\nshader = Standard\ncolor _Color = {colour}\n")

# The copy and call buttons are drawn by art.py.
for n, c in {"joystick": (200, 200, 200)}.items():
    png(f"{C}/images/{n}.png", 32, 32, c + (255,))
material("helix", "The helix instances; drawn instanced.", "0.3 0.7 1 1")
material("texture_quad", "The quad that shows the generated texture.", "1 1 1 1")
material("preset_red", "The preset source's look.", "0.9 0.2 0.2 1")
material("preset_grey", "The preset target's look until the copy.", "0.5 0.5 0.5 1")
material("lab_floor", "The character's floor and the shooting wall.", "0.4 0.4 0.35 1")
material("bullet_hole", "The mark the shooting sample places.", "0.1 0.1 0.1 1")
json.dump({"parameters": [{"name": "x", "type": "Float", "default": 0}], "defaultState": "Idle",
           "states": [{"name": "Idle", "clip": None}], "transitions": []},
          open(f"{C}/anim/lab_character.controller", "w"), indent=1)
for shape in ["Cube", "Quad", "Plane", "Capsule"]:
    open(f"{C}/meshes/{shape.lower()}.mesh", "w").write(f"# The engine's built-in {shape.lower()}.\nprimitive = {shape}\n")
def shape(name): return {"asset": f"meshes/{name.lower()}.mesh"}
# The addressable asset of the encryption page.
json.dump({"objects": [{"id": "explosion", "name": "Explosion", "components": [
    {"id": "explosion_particles", "type": "ParticleSystem", "fields": {"playOnAwake": True, "emissionRate": 40, "startLifetime": 0.5}}]}]},
    open(f"{C}/templates/Explosion.json", "w"), indent=1)

def mesh(id_, shape_, mat, comps=(), **kw):
    return obj(id_, kw.pop("name", id_), [comp(id_ + "_filter", "MeshFilter", sharedMesh=shape(shape_)),
                                          comp(id_ + "_renderer", "MeshRenderer", sharedMaterial={"asset": f"materials/{mat}.mat"})] + list(comps), **kw)
def at(x, y=0, z=0, scale=None, euler=None):
    t = {"position": [x, y, z]}
    if scale: t["scale"] = scale
    if euler: t["rotation"] = euler
    return t
def camera(pid, position=(0, 1, -8)):
    # The lesson's own view: its post-render moment draws the line fan, and the
    # character and shooting samples look through it.
    return obj(f"{pid}_camera", "LabCamera", [comp(f"{pid}_camera_c", "Camera")], tag="MainCamera", transform=at(*position))
def control(id_, name, sprite, comps, slot):
    return obj(id_, name, [rt([-160, 160 + 200 * slot], [180, 180], [1, 0], [1, 0]), image(id_ + "_image", sprite)] + comps)

def overlay(controls=()):
    children = [
        obj("home", "HomeButton", [rt([110, -110], [140, 140], [0, 1], [0, 1]), image("home_image", "images/home.png"), button("home_button", [call("ar_ui", "HomeBtn")])]),
        obj("quit", "QuitButton", [rt([-110, -110], [140, 140], [1, 1], [1, 1]), image("quit_image", "images/quit.png"), button("quit_button", [call("ar_ui", "ExitApplication")])]),
        progress_bar(),
    ] + list(controls)
    return obj("overlay", "Overlay", [rt(), comp("overlay_canvas", "Canvas", sortingOrder=10),
                                      comp("ar_ui", "AR_UI", progressHolder=ref("progress_holder"), progressBar=ref("progress_bar"))], children)
def lesson(page, root_children, controls=()):
    # The overlay belongs to the lesson: losing the page takes both away.
    return {"objects": [obj("lesson_root", page, [], list(root_children) + [overlay(controls)])]}

scenes = {}
scenes["LineFan"] = lesson("LineFan", [
    camera("fan"),
    obj("fan", "Fan", [comp("fan_lines", "NewBehaviourScript", lineCount=100, radius=3.0)]),
])
# The helix's instances take their world places from the lesson's formula alone
# (a coil of radius `scale` around z, `scale` per hundred instances along it), so
# its size is what keeps it on the page: small beads on a small coil.
scenes["Helix"] = lesson("Helix", [
    obj("helix", "Helix", [comp("helix_job", "JobRender", mesh=model_part("props", "meshes", "Bead"), mat={"asset": "materials/helix.mat"},
                                computeSize=100000, batchSize=100, scale=0.12)]),
    obj("velocity", "VelocitySample", [comp("velocity_job", "jobsample")]),
])
scenes["GeneratedTexture"] = lesson("GeneratedTexture", [
    mesh("pattern", "Quad", "texture_quad", [comp("pattern_draw", "Texturedraw")], name="Pattern", transform=at(0, 0, 0, [2, 2, 2])),
])
scenes["PresetCopy"] = lesson("PresetCopy", [
    mesh("preset_source", "Cube", "preset_red", name="Source", transform=at(-1)),
    mesh("preset_target", "Cube", "preset_grey", name="Target", transform=at(1)),
    obj("preset_demo", "PresetDemo", [comp("preset_copy", "DemoPresetCopy", source=ref("preset_source_renderer"), target=ref("preset_target_renderer"))]),
], [control("copy_btn", "CopyButton", "images/copy_button.png", [button("copy_btn_button", [call("preset_copy", "Copy")])], 0)])
scenes["GpsPhone"] = lesson("GpsPhone", [
    obj("gps", "Gps", [comp("gps_navigation", "GpsNavigation"),
                       comp("gps_location", "GpsLocation", position={"latitude": 36.8, "longitude": 10.18, "altitude": 10})]),
    # The phone on the page dials too: the camera's raycaster hands a tap on
    # its collider the same press a screen button gets.
    obj("gps_camera", "LabCamera", [comp("gps_camera_c", "Camera"), comp("gps_raycaster", "PhysicsRaycaster")],
        transform=at(0, 1, -8)),
    mesh("phone_model", "Cube", "preset_grey", [comp("phone_collider", "BoxCollider"), comp("phone_model_call", "PhoneCall")],
         name="Phone", transform=at(0, 1, 0)),
], [control("call_btn", "CallButton", "images/call_button.png", [comp("call_btn_phone", "PhoneCall")], 0)])
scenes["Character"] = lesson("Character", [
    camera("character", (0, 1, -8)),
    mesh("floor", "Plane", "lab_floor", name="Floor"),
    mesh("character_body", "Capsule", "preset_red", [
        comp("character_animator", "Animator", runtimeAnimatorController={"asset": "anim/lab_character.controller"}),
        comp("character_agent", "NavMeshAgent", speed=2.0),
        comp("character_test", "TestCharacter", joystick=ref("joystick_stick"), _agent=ref("character_agent"))],
        name="Character", transform=at(0, 1, 0)),
    obj("view", "View", [], transform=at(0, 2, 0)),
    obj("look", "Look", [comp("mouse_look", "MouseLook", axes="MouseXAndY", camera=ref("view"))]),
    obj("mover", "Mover", [comp("mover_move", "Move")], transform=at(-3, 0, 2)),
    mesh("wall", "Cube", "lab_floor", [comp("wall_collider", "BoxCollider")], name="Wall", transform=at(0, 1, 4, [6, 4, 0.5])),
    # The mark waits under an inactive holder; its copies go to the scene root and show.
    obj("marks", "Marks", [], [mesh("bullet_hole", "Quad", "bullet_hole", name="BulletHole", transform=at(0, 0, 0, [0.1, 0.1, 0.1]))], active=False),
    obj("gun", "Gun", [comp("gun_shoot", "Shoot", bulletHole=ref("bullet_hole"), shootDistance=100.0)]),
    obj("printer", "Printer", [comp("printer_print", "Print", m_MyEvent=[call("hit_handler", "HandleDeath")], player={"health": 100, "name": "Explorer"})]),
    obj("hits", "HitHandler", [comp("hit_handler", "handler")]),
], [obj("joystick", "Joystick", [rt([200, 300], [200, 200], [0, 0], [0, 0]), image("joystick_image", "images/joystick.png"), comp("joystick_stick", "Joystick", radius=100.0)])])
scenes["Encryption"] = lesson("Encryption", [
    obj("crypto", "Crypto", [comp("crypto_round_trip", "RijndaelExample")]),
    obj("bundles", "Bundles", [comp("bundles_example", "BuildAssetBundlesExample", explosion={"RuntimeKey": "templates/Explosion.json"})]),
])

# Pages in the page database, scenes in the build list; entries already there stay.
colours = {"LineFan": (100, 220, 100), "Helix": (80, 160, 240), "GeneratedTexture": (220, 60, 60), "PresetCopy": (170, 120, 220),
           "GpsPhone": (60, 200, 160), "Character": (230, 170, 60), "Encryption": (90, 90, 110)}
write_lessons(scenes, colours)
