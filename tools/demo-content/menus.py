import os
C = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
import json
def rt(pos=None, size=None, amin=None, amax=None, pivot=None):
    f = {}
    if amin is not None: f["anchorMin"] = amin
    if amax is not None: f["anchorMax"] = amax
    if pivot is not None: f["pivot"] = pivot
    if size is not None: f["sizeDelta"] = size
    if pos is not None: f["anchoredPosition"] = pos
    return {"type": "RectTransform", "fields": f}
def img(id_, sprite=None, color=None, **extra):
    f = {}
    if sprite: f["sprite"] = {"asset": sprite}
    if color: f["color"] = color
    f.update(extra)
    return {"id": id_, "type": "Image", "fields": f}
def text(id_, t, size=48):
    return {"id": id_, "type": "Text", "fields": {"text": t, "fontSize": size, "alignment": "MiddleCenter"}}
def obj(id_, name, comps, children=None, active=None):
    o = {"id": id_, "name": name, "components": comps}
    if active is not None: o["active"] = active
    if children: o["children"] = children
    return o

books = [("biology", "Book_Biology"), ("earth", "Book_Earth"), ("physics", "Book_Physics")]
book_objs = []
for key, name in books:
    book_objs.append(obj(f"{key}_book", name, [
        rt(size=[600, 800]),
        img(f"{key}_book_bg", "images/button.png", [1, 1, 1, 0]),
        {"id": f"{key}_button", "type": "Button", "fields": {"onClick": [
            {"target": "menu_manager", "method": "ShowMyData", "arg": {"asset": f"books/{key}.asset"}},
            {"target": "topic_canvas", "method": "SetActive", "arg": True},
            {"target": "books_panel", "method": "SetActive", "arg": False}]}}],
        [obj(f"{key}_cover", "Cover", [rt(size=[500, 700]), img(f"{key}_cover_image", f"images/cover_{key}.png")])]))

scene = {"objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]}, "components": []},
    obj("canvas", "Canvas", [rt(), {"id": "menu_canvas", "type": "Canvas", "fields": {}}], [
        obj("topic_canvas", "TopicCanvas", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0])], [
            obj("pages_scroll_obj", "PagesScroll", [
                rt(amin=[0, 0.5], amax=[1, 0.5], size=[0, 900], pos=[0, 0]),
                img("pages_scroll_bg", None, [1, 1, 1, 0.01]),
                {"id": "pages_scroll", "type": "ScrollRect", "fields": {
                    "content": {"ref": "vertical_layout_rect"}, "horizontal": True, "vertical": False,
                    "movementType": "Elastic", "inertia": True, "decelerationRate": 0.135,
                    "horizontalScrollbar": {"ref": "pages_scrollbar"}}}], [
                obj("vertical_layout", "VerticalLayout", [
                    {"id": "vertical_layout_rect", "type": "RectTransform", "fields": {
                        "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [2880, 900], "anchoredPosition": [0, 0]}},
                    {"id": "vertical_layout_group", "type": "HorizontalLayoutGroup", "fields": {
                        "padding": {"left": 240, "right": 240, "top": 0, "bottom": 0}, "spacing": 0, "childAlignment": "MiddleLeft"}},
                    {"id": "vertical_layout_fitter", "type": "ContentSizeFitter", "fields": {"horizontalFit": "PreferredSize"}},
                    {"id": "topics_group", "type": "CanvasGroup", "fields": {}},
                    {"id": "topics_carousel", "type": "swipe_menu", "fields": {
                        "scrollbar": {"ref": "pages_scrollbar_obj"}, "scrollRect": {"ref": "pages_scroll"}}}]),
                obj("pages_scrollbar_obj", "Scrollbar", [
                    rt(amin=[0, 0], amax=[1, 0], size=[0, 20], pivot=[0.5, 0]),
                    {"id": "pages_scrollbar", "type": "Scrollbar", "fields": {"direction": "LeftToRight"}}])]),
            obj("topic_title_obj", "TopicTitle", [rt(amin=[0.5, 1], amax=[0.5, 1], size=[900, 120], pos=[0, -160]), text("topic_title", "")]),
            obj("retour_btn", "retourBtn", [
                rt(amin=[0, 1], amax=[0, 1], size=[140, 140], pos=[110, -110]),
                img("retour_image", "images/button.png"),
                {"id": "retour_button", "type": "Button", "fields": {"onClick": [
                    {"target": "topic_canvas", "method": "SetActive", "arg": False},
                    {"target": "books_panel", "method": "SetActive", "arg": True}]}}]),
            obj("loading_text", "LoadingText", [rt(amin=[0.5, 0], amax=[0.5, 0], size=[800, 160], pos=[0, 240])], [
                obj("loading_label", "Label", [rt(size=[800, 80], pos=[0, 40]), text("loading_label_text", "Loading...", 40)]),
                obj("loading_bar", "ProgressBar", [rt(size=[800, 24], pos=[0, -40]),
                    img("loading_fill", "images/progress_fill.png", None, type="Filled", fillMethod="Horizontal", fillAmount=0)])],
                active=False)], active=False),
        obj("books_panel", "BooksPanel", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0])], [
            obj("books_title", "Title", [rt(amin=[0.5, 1], amax=[0.5, 1], size=[900, 120], pos=[0, -160]), text("books_title_text", "Choose a book")]),
            obj("books_scroll_obj", "BooksScroll", [
                rt(amin=[0, 0.5], amax=[1, 0.5], size=[0, 900]),
                img("books_scroll_bg", None, [1, 1, 1, 0.01]),
                {"id": "books_scroll", "type": "ScrollRect", "fields": {
                    "content": {"ref": "books_content_rect"}, "horizontal": True, "vertical": False,
                    "movementType": "Elastic", "inertia": True, "decelerationRate": 0.135,
                    "horizontalScrollbar": {"ref": "books_scrollbar"}}}], [
                obj("books_content", "Swipe_Menu_books", [
                    {"id": "books_content_rect", "type": "RectTransform", "fields": {
                        "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [2280, 900], "anchoredPosition": [0, 0]}},
                    {"id": "books_layout", "type": "HorizontalLayoutGroup", "fields": {
                        "padding": {"left": 240, "right": 240, "top": 0, "bottom": 0}, "spacing": 0, "childAlignment": "MiddleLeft"}},
                    {"id": "books_fitter", "type": "ContentSizeFitter", "fields": {"horizontalFit": "PreferredSize"}},
                    {"id": "books_group", "type": "CanvasGroup", "fields": {}},
                    {"id": "books_carousel", "type": "swipe_menu", "fields": {
                        "scrollbar": {"ref": "books_scrollbar_obj"}, "scrollRect": {"ref": "books_scroll"}}}],
                    book_objs),
                obj("books_scrollbar_obj", "Scrollbar", [
                    rt(amin=[0, 0], amax=[1, 0], size=[0, 20], pivot=[0.5, 0]),
                    {"id": "books_scrollbar", "type": "Scrollbar", "fields": {"direction": "LeftToRight"}}])])])]),
    obj("menu_manager_obj", "MenuManager", [
        {"id": "menu_manager", "type": "NewMenuManager", "fields": {
            "TopicItem": {"template": "templates/TopicTile.json"},
            "TopicTitle": {"ref": "topic_title"}, "retourBtn": {"ref": "retour_btn"}, "LoadingText": {"ref": "loading_text"},
            "VerticalLayout": {"ref": "vertical_layout"}, "PagesScroll": {"ref": "pages_scroll"}, "delay": 0.7,
            "Menu": {"ref": "menu_canvas"}, "TopicCanvas": {"ref": "topic_canvas"},
            "Swipe_Menu": {"ref": "topics_carousel"}, "Swipe_Menu_books": {"ref": "books_carousel"},
            "clicksound": {"ref": "click_sound"}, "backgroundMusic": {"ref": "music"}}}], [
        obj("music_obj", "Music", [{"id": "music", "type": "AudioSource", "fields": {"clip": {"asset": "audio/menu_music.wav"}, "loop": True, "playOnAwake": True}}]),
        obj("click_obj", "ClickSound", [{"id": "click_sound", "type": "AudioSource", "fields": {"clip": {"asset": "audio/click.wav"}, "playOnAwake": False}}])])]}
json.dump(scene, open(C + "/scenes/Scene1.json", "w"), indent=1)

tile = {"objects": [obj("tile", "TopicTile", [
    rt(size=[600, 800]),
    img("tile_bg", "images/button.png", [1, 1, 1, 0]),
    {"id": "tile_button", "type": "Button", "fields": {}}],
    [obj("picture", "Picture", [rt(size=[500, 700]), img("picture_image")])])]}
json.dump(tile, open(C + "/templates/TopicTile.json", "w"), indent=1)

boot = {"objects": [
    obj("boot", "Boot", [{"id": "bootstrapper", "type": "Bootstrapper", "fields": {"sceneToLoad": "Scene1", "loadingMask": {"ref": "mask_image"}, "loadingSpeed": 0.5}}]),
    obj("boot_canvas", "Canvas", [rt(), {"id": "boot_canvas_c", "type": "Canvas", "fields": {}}], [
        obj("mask", "LoadingMask", [rt(size=[400, 400]), img("mask_image", "images/mask.png", None, type="Filled", fillMethod="Radial360", fillAmount=0)])])]}
json.dump(boot, open(C + "/scenes/Boot.json", "w"), indent=1)

for name, title in [("Heart", "The heart"), ("Eye", "The eye"), ("Digestion", "Digestion"), ("Earth", "Our Earth"), ("Physics", "Heat and electricity")]:
    s = {"objects": [
        {"id": "camera", "name": "ARCamera", "transform": {"position": [0, 0, 0]}, "components": []},
        obj("topic", name + "Topic", [], [obj("label", "Title", [])])]}
    json.dump(s, open(f"{C}/scenes/{name}.json", "w"), indent=1)

build = {"scenes": [{"name": "Boot", "path": "scenes/Boot.json", "loadFrames": 0},
                    {"name": "Scene1", "path": "scenes/Scene1.json", "loadFrames": 3}] +
                   [{"name": n, "path": f"scenes/{n}.json", "loadFrames": 30} for n in ["Heart", "Eye", "Digestion", "Earth", "Physics"]]}
json.dump(build, open(C + "/build.json", "w"), indent=1)
