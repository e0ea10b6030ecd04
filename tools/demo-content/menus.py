from scene_kit import *  # noqa: F401,F403  (the shared pieces)
import os
import json

from texts import STRINGS
def img(id_, sprite=None, color=None, **extra):
    f = {}
    if sprite: f["sprite"] = {"asset": sprite}
    if color: f["color"] = color
    f.update(extra)
    return {"id": id_, "type": "Image", "fields": f}
def text(id_, t, size=48):
    return {"id": id_, "type": "Text", "fields": {"text": t, "fontSize": size, "alignment": "MiddleCenter"}}
books = [("biology", "Book_Biology"), ("earth", "Book_Earth"), ("physics", "Book_Physics")]
# The title's ink on each cover's plate: the cover's own deep colour.
COVER_INK = {"biology": [0.48, 0.08, 0.16, 1], "earth": [0.1, 0.22, 0.45, 1], "physics": [0.28, 0.16, 0.48, 1]}
book_objs = []
for key, name in books:
    book_objs.append(obj(f"{key}_book", name, [
        rt(size=[600, 800]),
        img(f"{key}_book_bg", "images/button.png", [1, 1, 1, 0]),
        {"id": f"{key}_button", "type": "Button", "fields": {"onClick": [
            {"target": "menu_manager", "method": "ShowMyData", "arg": {"asset": f"books/{key}.asset"}},
            {"target": "topic_canvas", "method": "SetActive", "arg": True},
            {"target": "books_panel", "method": "SetActive", "arg": False},
            # The tiles grow in with the heading and the back button.
            {"target": "menu_manager", "method": "ReturnFromARScene"}]}}],
        [obj(f"{key}_cover", "Cover", [rt(size=[500, 700]), img(f"{key}_cover_image", f"images/cover_{key}.png")], [
            # The book's name on the cover's title plate (art.py leaves the plate
            # blank), in the learner's language.
            obj(f"{key}_cover_title", "Title", [rt(amin=[0.5, 1], amax=[0.5, 1], size=[400, 90], pos=[0, -93]),
                                                 {"id": f"{key}_cover_title_text", "type": "Text", "fields": {
                                                     "text": STRINGS[f"book.{key}.title"][0], "textId": f"book.{key}.title",
                                                     "fontSize": 44, "fontStyle": "Bold", "alignment": "MiddleCenter",
                                                     "bestFit": True, "minSize": 20, "maxSize": 44,
                                                     "color": COVER_INK[key], "raycastTarget": False}}])])]))

scene = {"objects": [
    # The menus are all canvas: the camera gives them their backdrop.
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]}, "components": [
        {"id": "main_camera_c", "type": "Camera", "fields": {"clearFlags": "SolidColor", "backgroundColor": [0.12, 0.16, 0.24, 1]}}]},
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
                        "scrollbar": {"ref": "pages_scrollbar_obj"}, "scrollRect": {"ref": "pages_scroll"},
                        "OnChange": [{"target": "swipe_sound", "method": "Play"}],
                        "BookOpening": [{"target": "opening_sound", "method": "Play"}]}}]),
                obj("pages_scrollbar_obj", "Scrollbar", [
                    rt(amin=[0, 0], amax=[1, 0], size=[0, 20], pivot=[0.5, 0]),
                    {"id": "pages_scrollbar", "type": "Scrollbar", "fields": {"direction": "LeftToRight"}}])]),
            obj("topic_title_obj", "TopicTitle", [rt(amin=[0.5, 1], amax=[0.5, 1], size=[900, 120], pos=[0, -160]), text("topic_title", "")]),
            obj("retour_btn", "retourBtn", [
                rt(amin=[0, 1], amax=[0, 1], size=[140, 140], pos=[110, -110]),
                img("retour_image", "images/back.png"),
                {"id": "retour_button", "type": "Button", "fields": {"onClick": [
                    {"target": "topic_canvas", "method": "SetActive", "arg": False},
                    {"target": "books_panel", "method": "SetActive", "arg": True},
                    # The book's tiles go with it; the next book builds its own.
                    {"target": "topics_carousel", "method": "resetPageScroll"}]}}]),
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
                        "scrollbar": {"ref": "books_scrollbar_obj"}, "scrollRect": {"ref": "books_scroll"},
                        "OnChange": [{"target": "swipe_sound", "method": "Play"}]}}],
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
        obj("music_obj", "Music", [{"id": "music", "type": "AudioSource", "fields": {"clip": {"asset": "audio/menu_music.ogg"}, "loop": True, "playOnAwake": True}}]),
        obj("click_obj", "ClickSound", [{"id": "click_sound", "type": "AudioSource", "fields": {"clip": {"asset": "audio/click.wav"}, "playOnAwake": False}}]),
        obj("swipe_obj", "SwipeSound", [{"id": "swipe_sound", "type": "AudioSource", "fields": {"clip": {"asset": "audio/click.wav"}, "playOnAwake": False, "volume": 0.3}}]),
        obj("opening_obj", "OpeningSound", [{"id": "opening_sound", "type": "AudioSource", "fields": {"clip": {"asset": "audio/click.wav"}, "playOnAwake": False, "pitch": 0.6}}])])]}

# The shell of the menu scene: the intro video over everything, the interface
# it holds back (main panel, music toggle, hints, slider), the single-list
# menu for one more book, and the controllers at the root.
def corner(x, y, size=(110, 110)): return rt(amin=[0, 0], amax=[0, 0], size=list(size), pos=[x, y])

for d in ["anim", "books", "images", "scenes", "templates", "video"]: os.makedirs(f"{C}/{d}", exist_ok=True)
# The intro film itself (video/intro.webm) is made by media.py.
open(C + "/video/preview.video", "w").write("# a lesson's preview\nduration = 2\nwidth = 320\nheight = 180\nframeRate = 25\n")

list_tile = {"objects": [obj("list_tile", "ListTile", [
    rt(size=[700, 280]), img("list_tile_picture"), {"id": "list_tile_button", "type": "Button", "fields": {}}])]}
json.dump(list_tile, open(C + "/templates/ListTile.json", "w"), indent=1)

json.dump({"type": "TopicMenuData", "fields": {"TopicTitle": "A Walk in Nature", "Topics": [
    {"TopicImage": {"asset": "images/topic_heart.png"}, "TopicName": "The heart", "Scene": {"m_SceneName": "Heart"}},
    {"TopicImage": {"asset": "images/topic_thermometer.png"}, "TopicName": "Heat", "Scene": {"m_SceneName": ""}},
    {"TopicImage": {"asset": "images/topic_eye.png"}, "TopicName": "The eye", "Scene": {"m_SceneName": "Eye"}}]}},
    open(C + "/books/nature.asset", "w"), indent=1)

# The slider scrubs its picture's size through the "time" parameter.
json.dump({"length": 1.0, "loop": False, "events": [], "curves": [
    {"path": "Picture", "property": p, "keys": [[0, 0.5], [1, 1.5]]} for p in ("localScale.x", "localScale.y")]},
    open(C + "/anim/menu_slider.anim", "w"), indent=1)
json.dump({"parameters": [{"name": "time", "type": "Float", "default": 0}], "defaultState": "Scrub",
           "states": [{"name": "Scrub", "clip": "anim/menu_slider.anim", "timeParameter": "time"}], "transitions": []},
          open(C + "/anim/menu_slider.controller", "w"), indent=1)

list_topics = obj("list_topics", "ListTopics", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0])], [
    obj("list_glass_obj", "Glass", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0]), img("list_glass", None, [0.9, 0.95, 1, 0.95])]),
    obj("list_scroll_obj", "Scroll", [
        rt(amin=[0, 0], amax=[1, 1], size=[0, 0]),
        {"id": "list_scroll", "type": "ScrollRect", "fields": {
            "content": {"ref": "list_rect"}, "horizontal": False, "vertical": True, "movementType": "Elastic"}}], [
        # Bottom-pivoted at the screen's foot: the menu puts the list back at world y 0.
        obj("list_obj", "List", [
            {"id": "list_rect", "type": "RectTransform", "fields": {
                "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [760, 1500], "anchoredPosition": [0, 0]}},
            {"id": "list_layout", "type": "VerticalLayoutGroup", "fields": {
                "padding": {"left": 0, "right": 0, "top": 200, "bottom": 40}, "spacing": 40, "childAlignment": "UpperCenter"}}])]),
    obj("list_heading_obj", "Heading", [rt(amin=[0.5, 1], amax=[0.5, 1], size=[700, 140], pos=[0, -150]),
                                        img("list_heading", "images/cover_biology.png")]),
    obj("list_back", "retourBtn", [rt(amin=[0, 1], amax=[0, 1], size=[140, 140], pos=[110, -110]),
                                   img("list_back_image", "images/back.png"),
                                   button("list_back_button", [call("list_menu", "retour"), call("list_close", "DelayAnimation")])]),
    obj("list_loading", "LoadingText", [rt(amin=[0.5, 0], amax=[0.5, 0], size=[600, 100], pos=[0, 400]),
                                        text("list_loading_text", "Loading...", 40)], active=False)], active=False)

intro = obj("intro_video", "IntroVideo", [
    rt(amin=[0, 0], amax=[1, 1], size=[0, 0]),
    {"id": "intro_raw", "type": "RawImage", "fields": {"color": [1, 1, 1, 1]}}], [
    obj("skip_obj", "SkipButton", [
        rt(amin=[1, 0], amax=[1, 0], size=[200, 100], pos=[-140, 120]),
        img("skip_image", "images/skip.png"), button("skip_button", [call("video_finished", "SkipIntro")]),
        {"id": "video_finished", "type": "VideoFinished", "fields": {"VideoIntro": {"ref": "intro_player"}, "RawImage": {"ref": "intro_video"}}}])])

knob_names = ["one", "two", "three", "four", "five"]
interface = obj("interface", "Interface", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0])], [
    obj("main_panel", "MainPanel", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0])], [
        obj("discover_obj", "DiscoverButton", [corner(80, 80), img("discover_image", "images/discover.png"), button("discover_button", [])]),
        obj("music_toggle", "MusicToggle", [corner(220, 80), img("music_on_image", "images/music.png", [0.4, 0.9, 0.4, 1]),
                                            button("music_toggle_button", [])], [
            obj("music_off", "MusicOff", [rt(size=[110, 110]), img("music_off_image", "images/music.png", [0.9, 0.4, 0.4, 1])], active=False)]),
        obj("open_scene_obj", "OpenSceneButton", [corner(360, 80), img("open_scene_image", "images/open.png"),
            button("open_scene_button", [call("tembor", "SetScene", 6), call("tembor", "OpenScene")])]),
        obj("list_book_obj", "ListBookButton", [corner(500, 80), img("list_book_image", "images/list.png"),
            button("list_book_button", [call("list_menu", "ShowMyData", {"asset": "books/nature.asset"}),
                                        call("list_topics", "SetActive", True), call("list_menu", "ShowTopics")])]),
        obj("ar_scene_obj", "ArSceneButton", [corner(640, 80), img("ar_scene_image", "images/ar.png"),
            button("ar_scene_button", [call("beta", "LoadScene", "Digestion")])]),
        obj("exit_obj", "ExitButton", [corner(780, 80), img("exit_image", "images/quit.png"),
            button("exit_button", [call("exit_app", "OnClickExitApp")])]),
        obj("info_panel", "InfoPanel", [rt(amin=[0.5, 0], amax=[0.5, 0], size=[600, 120], pos=[0, 250])], [
            obj("preview_obj", "Preview", [rt(size=[200, 110], pos=[-150, 0]),
                # A still until the film plays over it.
                {"id": "preview_raw", "type": "RawImage", "fields": {"texture": {"asset": "images/preview_still.png"}}},
                {"id": "preview_player", "type": "VideoPlayer", "fields": {
                    "clip": {"asset": "video/preview.video"}, "playOnAwake": False, "targetRawImage": {"ref": "preview_raw"}}}]),
            obj("play_obj", "PlayButton", [rt(size=[110, 110], pos=[150, 0]), img("play_image", "images/play.png"),
                button("play_button", []),
                {"id": "prepare_video", "type": "PrepareVideo", "fields": {"videoPlayer": {"ref": "preview_player"}, "btn": {"ref": "play_button"}}}])])]),
    obj("return_obj", "ReturnButton", [corner(920, 80), img("return_image", "images/back.png"), button("return_button", [])]),
    obj("progress_holder", "ProgressHolder", [rt(amin=[0.5, 0], amax=[0.5, 0], size=[800, 24], pos=[0, 420])], [
        obj("progress_bar_obj", "ProgressBar", [rt(size=[800, 24]),
            img("progress_bar", "images/progress_fill.png", None, type="Filled", fillMethod="Horizontal", fillAmount=0)])], active=False),
    obj("slider_obj", "Slider", [
        rt(amin=[0.5, 1], amax=[0.5, 1], size=[800, 60], pos=[0, -400]),
        img("slider_track", "images/progress_fill.png", [1, 1, 1, 0.5]),
        {"id": "slider", "type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0, "direction": "LeftToRight",
            "handleRect": {"ref": "handle_rect"}, "onValueChanged": [call("hints", "DelayAnimation")]}},
        {"id": "slider_animator", "type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "anim/menu_slider.controller"}}},
        {"id": "transition_slider", "type": "transition_slider", "fields": {
            "slider": {"ref": "slider"}, "Handle": {"ref": "handle_image"},
            "knobs": [{"time": 0.2 * k, "knob": {"asset": f"images/step_{n}.png"}} for k, n in enumerate(knob_names)]}}], [
        obj("handle_obj", "Handle", [{"id": "handle_rect", "type": "RectTransform", "fields": {"sizeDelta": [80, 80]}},
                                     img("handle_image", "images/step_one.png")]),
        obj("slider_picture", "Picture", [rt(size=[120, 120], pos=[0, 110]), img("slider_picture_image", "images/topic_heart.png")])]),
    # The hand comes with the interface and goes a second after the slider is touched.
    obj("hints_obj", "Hints", [rt(amin=[0, 0], amax=[1, 1], size=[0, 0]),
        {"id": "hints", "type": "DelayTransitions", "fields": {"transitions": [call("hand", "SetActive", True)], "DelayTime": 1,
                                                                "DelayAniamtion": [call("hand_dummy", "Disable")]}}], [
        obj("hand", "Hand", [rt(amin=[0.5, 1], amax=[0.5, 1], size=[100, 100], pos=[-380, -480]), img("hand_image", "images/hand.png"),
            {"id": "hand_dummy", "type": "HelperHandDummy", "fields": {"offset": 60, "X": True, "Y": False}}], active=False)])],
    active=False)

canvas_children = scene["objects"][1]["children"]
canvas_children += [list_topics, interface, intro]
scene["objects"] += [
    obj("scene_manager", "SceneManager", [
        {"id": "tembor", "type": "Tembor_SceneManager", "fields": {
            "discover": {"ref": "discover_button"}, "mainMenu": {"ref": "main_panel"}, "infoPanel": {"ref": "info_panel"},
            "backgroundMusic": {"ref": "music"}, "toggleMusic": {"ref": "music_toggle_button"}, "returnButton": {"ref": "return_button"},
            "progressBarHolder": {"ref": "progress_holder"}, "progressBar": {"ref": "progress_bar"}}},
        {"id": "beta", "type": "Beta_SceneManger", "fields": {}},
        {"id": "exit_app", "type": "ExitApp", "fields": {}}]),
    obj("intro_player_obj", "IntroPlayer", [
        {"id": "intro_player", "type": "VideoPlayer", "fields": {
            "clip": {"asset": "video/intro.webm"}, "playOnAwake": True, "targetRawImage": {"ref": "intro_raw"}}},
        {"id": "json_response", "type": "JSONResponse", "fields": {"videoPlayer": {"ref": "intro_player"}, "UI": {"ref": "interface"}}}]),
    obj("list_menu_obj", "ListMenu", [
        {"id": "list_menu", "type": "MenuManager", "fields": {
            "Position": 519, "TopicItem": {"template": "templates/ListTile.json"}, "TopicTitle": {"ref": "list_heading"},
            "retourBtn": {"ref": "list_back"}, "glassPanel": {"ref": "list_glass"}, "LoadingText": {"ref": "list_loading"},
            "VerticalLayout": {"ref": "list_obj"}, "scroll": {"ref": "list_scroll"}, "delay": 0.7,
            "Menu": {"ref": "menu_canvas"}, "TopicCanvas": {"ref": "list_topics"}}},
        # The back button closes the list once its tiles have slid out.
        {"id": "list_close", "type": "DelayTransitions", "fields": {"DelayTime": 0.8,
                                                                     "DelayAniamtion": [call("list_topics", "SetActive", False)]}}])]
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

for name, title in [("Heart", "The heart"), ("Eye", "The eye"), ("Digestion", "Digestion"), ("Cells", "Cell division"),
                    ("Earth", "Our Earth"), ("Physics", "Heat and electricity")]:
    s = {"objects": [
        {"id": "camera", "name": "ARCamera", "transform": {"position": [0, 0, 0]}, "components": []},
        obj("topic", name + "Topic", [], [obj("label", "Title", [])])]}
    json.dump(s, open(f"{C}/scenes/{name}.json", "w"), indent=1)

# The menus' scenes open the build list, in this order (Boot is build index 0);
# the entries the later stages added stay after them.
mine = [{"name": "Boot", "path": "scenes/Boot.json", "loadFrames": 0},
        {"name": "Scene1", "path": "scenes/Scene1.json", "loadFrames": 3}] + \
       [{"name": n, "path": f"scenes/{n}.json", "loadFrames": 30} for n in ["Heart", "Eye", "Digestion", "Earth", "Physics"]]
build_path = C + "/build.json"
others = json.load(open(build_path))["scenes"] if os.path.exists(build_path) else []
names = {e["name"] for e in mine}
build = {"scenes": mine + [e for e in others if e.get("name") not in names]}
json.dump(build, open(build_path, "w"), indent=1)
