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
def mesh(id_, name, transform=None, children=None):
    return obj(id_, name, [{"id": id_ + "_filter", "type": "MeshFilter", "fields": {}},
                           {"id": id_ + "_renderer", "type": "MeshRenderer", "fields": {}}], children, transform)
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
        obj("progress_holder", "ProgressHolder", [rt([0, 120], [800, 24], [0.5, 0], [0.5, 0])], [
            obj("progress_bar_obj", "ProgressBar", [rt(None, [800, 24]),
                {"id": "progress_bar", "type": "Image", "fields": {"sprite": {"asset": "images/progress_fill.png"}, "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}}])])])
for d in ["data/cameras", "images", "scenes", "ar"]: os.makedirs(f"{C}/{d}", exist_ok=True)

# Camera settings: one asset per input variant, shared by every rig naming it.
json.dump({"type": "DesktopCamera", "fields": {"Camera": {"MoveSpeed": 5, "LookSpeed": 2}}},
          open(f"{C}/data/cameras/desktop.asset", "w"), indent=1)
json.dump({"type": "MobileCamera", "fields": {"Camera": {"MoveSpeed": 5, "LookSpeed": 0.2}, "PanSpeed": 0.01, "ZoomSpeed": 0.01}},
          open(f"{C}/data/cameras/mobile.asset", "w"), indent=1)

# The gallery: the rig stands 6 in front of the doorway (Source, facing the
# rig); the doorway shows the statue standing beyond the Destination.
gallery = {"objects": [obj("lesson_root", "Gallery", [], [
    obj("rig", "Rig", [{"id": "rig_controller", "type": "CamController", "fields": {
        "MainCamera": {"ref": "main_camera"}, "PortalCameras": [{"ref": "portal_camera_a"}, {"ref": "portal_camera_b"}],
        "DesktopCamera": {"asset": "data/cameras/desktop.asset"}, "MobileCamera": {"asset": "data/cameras/mobile.asset"}}}],
        [obj("main_camera_obj", "MainCamera", [camera("main_camera", fieldOfView=60)], tag="MainCamera")], at([0, 1, -6])),
    obj("portal_camera_a_obj", "PortalCameraA", [camera("portal_camera_a", enabled=False)]),
    obj("portal_camera_b_obj", "PortalCameraB", [camera("portal_camera_b", enabled=False)]),
    obj("portal", "Portal", [{"id": "portal_view", "type": "Portal", "fields": {
        "MainCamera": {"ref": "main_camera"}, "PortalCameras": [{"ref": "portal_camera_a"}, {"ref": "portal_camera_b"}],
        "Source": {"ref": "source"}, "Destination": {"ref": "destination"}}}]),
    mesh("source", "Source", at([3, 1, 0], [0, 180, 0])),
    mesh("destination", "Destination", at([10, 1, 10])),
    mesh("statue", "Statue", at([10, 1, 14])),
    mesh("model", "Model", at([0, 1, 0])), overlay()])]}

# The gravity view: the camera looks at the model from 5 in front of it; the
# swing turns about a point 1 above the model's base.
gravity = {"objects": [obj("lesson_root", "GravityView", [], [
    mesh("gravity_model", "Model", at([0, 0, 0])),
    obj("gravity_camera_obj", "GravityCamera", [camera("gravity_camera"), {"id": "gravity_swing", "type": "GravityCamera", "fields": {
        "target": {"ref": "gravity_model"}, "centerOffset": [0, 1, 0], "horizontalRange": 60, "verticalRange": 30, "filterWindowSize": 5}}],
        tag="MainCamera", transform=at([0, 1, -5])), overlay()])]}

scenes = {"Gallery": gallery, "GravityView": gravity}
# The pages, added to the page database (what is there is kept).
write_lessons(scenes, {"Gallery": (150, 120, 200), "GravityView": (120, 200, 180)})
