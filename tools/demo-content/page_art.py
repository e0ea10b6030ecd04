# The printed pages: their titles, texts and figures (content/ar/page_print.json),
# then the page pictures themselves, drawn by `arbook pages` at 1000 px across
# (the same drawing `arbook pages content --out DIR` makes at print size).
# Run after every other script: the page database must be complete.
import json, os, subprocess, sys
from scene_kit import C

pages = {
    "HeartPump": ("The heart pump", "heart", "The heart is a muscle that pumps blood around the body. Its four chambers fill and squeeze about seventy times a minute."),
    "Lungs": ("The lungs", "lungs", "Air comes in through the trachea and the bronchi into the two lungs, where oxygen passes into the blood. Press the button to look inside."),
    "EyeLens": ("The eye and its lens", "eye", "Light enters the eye through the pupil. The lens bends it so that a sharp picture falls on the retina."),
    "Stomach": ("The stomach", "machine", "The stomach churns food with acid and juices for several hours before it moves on to the intestine."),
    "WaterCycle": ("The water cycle", "water", "The sun warms the sea, water evaporates, clouds form, and rain falls back on the land and the rivers."),
    "Thermometer": ("The thermometer", "thermometer", "A liquid expands when it is warmed. In a thin tube the liquid rises, and the scale shows the temperature."),
    "CellDivision": ("Cell division", "cells", "A cell copies its nucleus and splits in two. Each new cell carries the same instructions as the first."),
    "Fertilisation": ("Fertilisation", "cells", "A new life begins when two cells meet and join. The joined cell then divides again and again."),
    "Butterfly": ("The butterfly", "", "A caterpillar hatches from an egg, eats and grows, turns into a pupa and comes out as a butterfly."),
    "Volcano": ("The volcano", "volcano", "Deep under the ground rock melts into magma. When the pressure grows too high it bursts out through the crater."),
    "WaterDam": ("The water dam", "water", "A dam holds back a river. Falling water turns turbines that make electricity for the town."),
    "Gallery": ("The gallery", "", "Walk around the models and look at them from every side. Drag to turn the camera."),
    "GravityView": ("The gravity view", "", "Tilt the tablet: the view follows the pull of the Earth, as a spirit level does."),
    "Skeleton": ("The skeleton", "", "More than two hundred bones hold the body up, protect the organs and let the muscles move us."),
    "DraggablePicture": ("Pictures to move", "", "Drag the picture with your finger and drop it where it belongs on the page."),
    "MoonPhases": ("The phases of the moon", "moon", "The moon shines with the light of the sun. As it turns around the Earth we see more or less of its lit side."),
    "EarthDayNight": ("Day and night", "moon", "The Earth turns on itself once a day. The side facing the sun has day, the other side night."),
    "Eruption": ("An eruption", "volcano", "Ash and lava come out of the volcano. The lava cools and becomes new rock on its slopes."),
    "Dissolve": ("Dissolving", "", "Sugar disappears in warm water: it dissolves. The water tastes sweet, so the sugar is still there."),
    "Conveyor": ("The conveyor belt", "machine", "A belt turns around two wheels and carries boxes along, as in a factory or at the airport."),
    "FlipBook": ("The flip book", "", "Pictures shown one after another, quickly enough, look like one moving picture."),
    "Circuit": ("The electric circuit", "circuit", "A battery, wires, a switch and a bulb. When the switch closes the circuit, current flows and the bulb lights."),
    "CircuitHints": ("Circuit hints", "circuit", "Follow the hints to build the circuit step by step, then close the switch."),
    "Friction": ("Friction", "", "A block slides more easily on ice than on sand. Rough surfaces rub and slow things down."),
    "ExplodedMachine": ("Inside a machine", "machine", "Pull the machine apart to see its parts: gears, axles and the case that holds them."),
    "LineFan": ("The line fan", "", "Lines drawn from one point open like a fan. Watch them turn."),
    "Helix": ("The helix", "", "Points placed around a turning line make a spiral staircase, a helix."),
    "GeneratedTexture": ("A drawn texture", "", "Every pixel of this picture is computed from its place, not painted by hand."),
    "PresetCopy": ("Presets", "", "One model's settings copied onto another: same look, same motion."),
    "GpsPhone": ("Where am I", "", "The phone knows its place from satellites and can call for help."),
    "Character": ("The character", "", "Move the little character with the joystick and make it jump."),
    "Encryption": ("Secret messages", "", "A key scrambles the message so that only someone with the same key can read it."),
}

db = json.load(open(f"{C}/ar/book.pages"))
entries = []
for target in db["targets"]:
    name = target["name"]
    title, figure, text = pages.get(name, (name, "", ""))
    entries.append({"name": name, "title": title, "figure": figure, "text": [text] if text else []})
json.dump({"book": "Science in 3D", "pages": entries}, open(f"{C}/ar/page_print.json", "w"), indent=1)

# The pictures need the runner; without one built they stay as they are.
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
arbook = os.environ.get("ARBOOK") or next(
    (p for p in (f"{root}/build/src/arbook", f"{root}/build-release/src/arbook") if os.path.exists(p)), None)
if arbook is None:
    print("page_art.py: no arbook built (build/src/arbook, or set ARBOOK): page pictures left as they are", file=sys.stderr)
else:
    subprocess.run([arbook, "pages", C, "--out", f"{C}/images", "--width", "1000"], check=True)
