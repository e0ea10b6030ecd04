"""The lesson models, written as glTF files into content/models/: a heart, an
eye with its lens, a volcano, the Earth with a day/night texture and the
Moon, a butterfly, a cell dividing, circuit parts with lamps, a thermometer, a
dam. Each is built from procedural meshes (shapes.py) with coloured and
textured materials; each is about one unit across, centred on the origin
unless it stands on the ground (y = 0), its front facing +z.

The builders live by family (models_body.py, models_life.py, models_earth.py,
models_devices.py); this script is the stage that writes them all.

Run before the lesson scripts that place the models:
    python3 tools/demo-content/models.py
"""
import os

from models_body import eye, eye_lens, heart, lungs, skeleton, stomach
from models_devices import circuit, dam, machine, props, thermometer
# land_at: art.py draws the globe on the covers from the same continents.
from models_earth import earth, land_at, moon, volcano, water_cycle  # noqa: F401
from models_life import CELL_STAGES, butterfly, cell, fertilisation
from scene_kit import C

MODELS = f"{C}/models"


BUILDERS = {"heart": heart, "eye": eye, "eye_lens": eye_lens, "volcano": volcano, "earth": earth, "moon": moon,
            "butterfly": butterfly, "circuit": circuit, "thermometer": thermometer, "dam": dam, "lungs": lungs,
            "skeleton": skeleton, "machine": machine, "stomach": stomach, "props": props, "water_cycle": water_cycle,
            "fertilisation": fertilisation}
BUILDERS.update({f"cell_{stage}": (lambda s_: lambda: cell(s_))(stage) for stage in CELL_STAGES})



def main(names=None):
    os.makedirs(MODELS, exist_ok=True)
    for name, build in BUILDERS.items():
        if names and name not in names: continue
        build().write(f"{MODELS}/{name}.glb")


if __name__ == "__main__":
    import sys
    main(sys.argv[1:])
