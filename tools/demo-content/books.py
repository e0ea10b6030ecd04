"""The library the menus show: the three books (their topic lists) and the
mask of the menus' scroll views."""
from scene_kit import *  # noqa: F401,F403  (the shared pieces)
import os

for d in ["books", "images"]: os.makedirs(f"{C}/{d}", exist_ok=True)

# The plain white mask the menus' scroll views clip with; the drawn pictures
# (covers, topic icons, buttons) are art.py's.
png(f"{C}/images/mask.png", 64, 64, (255, 255, 255, 255))

# Book -> (title, [(topic picture, topic name, scene)]). A scene the build
# list lacks is kept on purpose, and the nature book of menus.py keeps a topic
# with an empty scene name: the menus show how they handle both.
books = {
    "biology": ("The Living Body", [("topic_heart", "The heart", "Heart"), ("topic_eye", "The eye", "Eye"),
                                    ("topic_digestion", "Digestion", "Digestion"),
                                    ("topic_cells", "Cell division", "Cells")]),
    "earth": ("Our Earth", [("topic_water_cycle", "The water cycle", "Earth"),
                            ("topic_volcano", "Volcanoes", "Earth"), ("topic_circuits", "The lab", "Lab")]),
    "physics": ("Heat and Electricity", [("topic_thermometer", "The thermometer", "Physics"),
                                         ("topic_circuits", "Electric circuits", "Physics"),
                                         ("topic_heart", "Not yet written", "Missing")]),
}
for key, (title, topics) in books.items():
    items = [json.dumps({"TopicImage": {"asset": f"images/{picture}.png"}, "TopicName": name,
                         "Scene": {"m_SceneName": scene}}, ensure_ascii=False) for picture, name, scene in topics]
    text = ('{\n  "type": "TopicMenuData",\n  "fields": {\n    "TopicTitle": ' + json.dumps(title, ensure_ascii=False) +
            ',\n    "Topics": [\n      ' + ",\n      ".join(items) + "\n    ]\n  }\n}\n")
    open(f"{C}/books/{key}.asset", "w", encoding="utf-8").write(text)
