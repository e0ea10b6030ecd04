from scene_kit import *  # noqa: F401,F403  (the shared pieces)
# The viewing-camera lessons: "Gallery" (a free-look rig with two portal
# cameras looking through a doorway) and "GravityView" (a camera that swings
# about a model as the device tilts), their camera settings assets, their
# pages and their build-list entries.
import os
import json, zlib, struct
def obj(id_, name, comps, children=None, transform=None, tag=None):
    o = {"id": id_, "name": name}
    if tag: o["tag"] = tag
    if transform: o["transform"] = transform
    o["components"] = comps
    if children: o["children"] = children
    return o
def at(position, rotation=None, scale=None):
    t = {"position": position}
    if rotation is not None: t["rotation"] = rotation
    if scale is not None: t["scale"] = scale
    return t
def mesh(id_, name, transform=None, children=None, shape=None, material=None):
    filter_fields = {"sharedMesh": {"asset": f"meshes/{shape}.mesh"}} if shape else {}
    renderer_fields = {"sharedMaterial": {"asset": f"materials/{material}.mat"}} if material else {}
    return obj(id_, name, [{"id": id_ + "_filter", "type": "MeshFilter", "fields": filter_fields},
                           {"id": id_ + "_renderer", "type": "MeshRenderer", "fields": renderer_fields}], children, transform)
def camera(id_, enabled=True, **fields):
    c = {"id": id_, "type": "Camera", "fields": fields}
    if not enabled: c["enabled"] = False
    return c
def overlay():
    return obj("overlay", "Overlay", [rt(), {"id": "overlay_canvas", "type": "Canvas", "fields": {"sortingOrder": 10}},
                                      {"id": "ar_ui", "type": "AR_UI", "fields": {"progressHolder": {"ref": "progress_holder"}, "progressBar": {"ref": "progress_bar"}}}], [
        obj("home", "HomeButton", [rt([110, -110], [140, 140], [0, 1], [0, 1]),
                                   {"id": "home_image", "type": "Image", "fields": {"sprite": {"asset": "images/home.png"}}},
                                   {"id": "home_button", "type": "Button", "fields": {"onClick": [{"target": "ar_ui", "method": "HomeBtn"}]}}]),
        progress_bar()])
for d in ["data/cameras", "images", "scenes", "ar", "materials", "meshes", "textures"]: os.makedirs(f"{C}/{d}", exist_ok=True)

# The doorway shows, pixel for pixel, what its camera sees beyond the
# destination: the same view as the main camera's, so the texture has the
# screen's proportions.
open(f"{C}/textures/doorway.rendertexture", "w").write(
    "# What the doorway camera sees beyond the destination.\nwidth = 540\nheight = 960\ndepth = 24\n")
for shape in ["sphere", "cylinder"]:
    open(f"{C}/meshes/{shape}.mesh", "w").write(f"primitive = {shape.capitalize()}\n")
gallery_materials = {
    "doorway": "# A window into the destination: the doorway camera's picture where each pixel falls.\n"
               "shader = Unlit/Portal\ncolor _Color = 1 1 1 1\ntexture _MainTex = textures/doorway.rendertexture\nint _Cull = 0\n",
    "gallery_model": "shader = Standard\ncolor _Color = 0.85 0.55 0.25 1\n",
    "gallery_statue": "shader = Standard\ncolor _Color = 0.3 0.75 0.95 1\n",
    "gallery_floor": "shader = Standard\ncolor _Color = 0.45 0.5 0.4 1\n",
    "gallery_far_floor": "shader = Standard\ncolor _Color = 0.75 0.6 0.85 1\n",
    "gallery_plinth": "shader = Standard\ncolor _Color = 0.9 0.88 0.8 1\n",
}
for name, text in gallery_materials.items():
    open(f"{C}/materials/{name}.mat", "w").write(text)

# Camera settings: one asset per input variant, shared by every rig naming it.
json.dump({"type": "DesktopCamera", "fields": {"Camera": {"MoveSpeed": 5, "LookSpeed": 2}}},
          open(f"{C}/data/cameras/desktop.asset", "w"), indent=1)
json.dump({"type": "MobileCamera", "fields": {"Camera": {"MoveSpeed": 5, "LookSpeed": 0.2}, "PanSpeed": 0.01, "ZoomSpeed": 0.01}},
          open(f"{C}/data/cameras/mobile.asset", "w"), indent=1)

# The layer of the room seen through the doorway.
FAR_ROOM = 8
def layered(o):
    o["layer"] = FAR_ROOM
    return o

# The gallery: the rig stands 6 in front of the doorway (Source, facing the
# rig); the doorway shows the statue standing beyond the Destination.
gallery = {"objects": [obj("lesson_root", "Gallery", [], [
    obj("rig", "Rig", [{"id": "rig_controller", "type": "CamController", "fields": {
        "MainCamera": {"ref": "main_camera"}, "PortalCameras": [{"ref": "portal_camera_a"}, {"ref": "portal_camera_b"}],
        "DesktopCamera": {"asset": "data/cameras/desktop.asset"}, "MobileCamera": {"asset": "data/cameras/mobile.asset"}}}],
        [obj("main_camera_obj", "MainCamera", [camera("main_camera", fieldOfView=60, cullingMask=~(1 << FAR_ROOM))], tag="MainCamera")], at([0, 1, -6])),
    obj("portal_camera_a_obj", "PortalCameraA", [camera("portal_camera_a", enabled=False)]),
    obj("portal_camera_b_obj", "PortalCameraB", [camera("portal_camera_b", enabled=False)]),
    obj("portal", "Portal", [{"id": "portal_view", "type": "Portal", "fields": {
        "MainCamera": {"ref": "main_camera"}, "PortalCameras": [{"ref": "portal_camera_a"}, {"ref": "portal_camera_b"}],
        "Source": {"ref": "source"}, "Destination": {"ref": "destination"}}}]),
    # A second view through the same doorway, rendered into the texture the
    # doorway shows; the cycling cameras above stay as they are.
    obj("doorway_camera_obj", "DoorwayCamera", [camera("doorway_camera", depth=-1, targetTexture={"asset": "textures/doorway.rendertexture"},
                                                       clearFlags="SolidColor", backgroundColor=[0.55, 0.75, 0.95, 1])]),
    obj("doorway_view", "DoorwayView", [{"id": "doorway_portal", "type": "Portal", "fields": {
        "MainCamera": {"ref": "main_camera"}, "PortalCameras": [{"ref": "doorway_camera"}],
        "Source": {"ref": "source"}, "Destination": {"ref": "destination"}}}]),
    # The Source keeps unit scale (the portal maps through it); its doorway
    # surface is a child.
    mesh("source", "Source", at([3, 1, 0], [0, 180, 0]),
         [mesh("doorway", "Doorway", at([0, 0, 0], None, [2, 2.6, 1]), shape="quad", material="doorway")]),
    mesh("destination", "Destination", at([10, 1, 10])),
    # The room beyond the destination stands where the rig, turned towards
    # the doorway from where it starts, looks through it: on the line from
    # the portal camera (7, 1, 4) through the destination. It is on its own
    # layer, which only the cameras that look through the doorway draw.
    layered(mesh("statue", "Statue", at([11.5, 1.3, 13], None, [1.6, 1.6, 1.6]), shape="sphere", material="gallery_statue")),
    layered(mesh("plinth", "Plinth", at([11.5, 0.25, 13], None, [1.2, 0.5, 1.2]), shape="cube", material="gallery_plinth")),
    layered(mesh("far_floor", "FarFloor", at([11.5, 0, 13], None, [0.6, 1, 0.6]), shape="plane", material="gallery_far_floor")),
    mesh("floor", "Floor", at([0, 0, 0], None, [1.2, 1, 1.2]), shape="plane", material="gallery_floor"),
    mesh("model", "Model", at([0, 1, 0]), shape="cube", material="gallery_model"), overlay()])]}

# The gravity view: the camera looks at the model from 5 in front of it; the
# swing turns about a point 1 above the model's base. The model is a tower on
# a lawn with a ball on top, so a tilt shows it from below or from above.
gravity_materials = {
    "gravity_lawn": "shader = Standard\ncolor _Color = 0.35 0.65 0.3 1\n",
    "gravity_tower": "shader = Standard\ncolor _Color = 0.85 0.8 0.7 1\n",
    "gravity_ball": "shader = Standard\ncolor _Color = 0.9 0.25 0.2 1\n",
}
for name, text in gravity_materials.items():
    open(f"{C}/materials/{name}.mat", "w").write(text)
gravity = {"objects": [obj("lesson_root", "GravityView", [], [
    mesh("gravity_model", "Model", at([0, 0, 0]), [
        mesh("gravity_lawn", "Lawn", at([0, 0.05, 0], None, [3, 0.05, 3]), shape="cylinder", material="gravity_lawn"),
        mesh("gravity_tower", "Tower", at([0, 1, 0], None, [0.8, 0.9, 0.8]), shape="cylinder", material="gravity_tower"),
        mesh("gravity_ball", "Ball", at([0, 2.3, 0], None, [0.8, 0.8, 0.8]), shape="sphere", material="gravity_ball")]),
    obj("gravity_camera_obj", "GravityCamera", [camera("gravity_camera"), {"id": "gravity_swing", "type": "GravityCamera", "fields": {
        "target": {"ref": "gravity_model"}, "centerOffset": [0, 1, 0], "horizontalRange": 60, "verticalRange": 30, "filterWindowSize": 5}}],
        tag="MainCamera", transform=at([0, 1, -5])), overlay()])]}

scenes = {"Gallery": gallery, "GravityView": gravity}
# The pages, added to the page database (what is there is kept).
write_lessons(scenes, {"Gallery": (150, 120, 200), "GravityView": (120, 200, 180)})
