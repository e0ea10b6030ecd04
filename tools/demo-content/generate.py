#!/usr/bin/env python3
"""Makes the demo content: every stage, in order, into one folder.

    python3 tools/demo-content/generate.py               # write content/
    python3 tools/demo-content/generate.py --out DIR     # write DIR (an empty folder will do)
    python3 tools/demo-content/generate.py --check       # is content/ what the stages make?

Each stage is a script of this folder that writes under scene_kit.C (the folder
named by ARBOOK_CONTENT_OUT) and keeps what earlier stages wrote there. The
files no stage makes are listed in hand-made.txt; they are copied from content/
before the stages run.

A stage whose files come from tools that do not give the same bytes on every
machine (espeak-ng, ffmpeg) is "locked": its script records a hash of its
inputs and of each file it made, and its own --check verifies content/ against
that record (and makes the files again to compare them byte for byte where the
recorded tool versions are installed). --check runs that instead of the stage
and takes the locked files from content/ as they are.

--check makes everything afresh in a temporary folder and fails when a file
made differs from content/'s, is missing from content/, or when content/ holds
a file that no stage makes and hand-made.txt does not list.
"""
import argparse
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
HAND_MADE = os.path.join(HERE, "hand-made.txt")


class Stage:
    def __init__(self, script, lock=None):
        self.script = script
        # A locked stage: its record of inputs and files (see above).
        self.lock = lock

    def locked_files(self):
        return sorted(json.load(open(os.path.join(HERE, self.lock)))["files"]) if self.lock else []


# In order: a stage may build on what the ones before it wrote.
STAGES = [
    Stage("models.py"),  # the lesson models as glTF files (content/models/*.glb)
    Stage("menus.py"),  # Boot, Scene1, the topic scenes, the start of the build list
    Stage("books.py"),  # the books' topic lists, the scroll views' mask
    Stage("lessons.py"),  # the animated lessons, their sounds and animations
    Stage("cameras.py"),  # the viewing-camera lessons and their camera settings
    Stage("lessons_visual.py"),  # labels, draggable picture, sky and earth, material effects
    Stage("lessons_physics.py"),  # thermometer, circuits, friction, exploded machine
    Stage("lessons_lab.py"),  # line fan, helix, texture, presets, GPS, characters, encryption
    Stage("ar_pages.py"),  # topic AR scenes with every page known by then, placeholder lessons
    Stage("art.py"),  # the covers, topic icons, buttons, flags and bars, drawn
    Stage("texts.py"),  # the string table text.strings in Arabic, English and French
    Stage("media.py", lock="media.lock.json"),  # narration, effects, music, the intro film
    Stage("page_art.py"),  # the printed pages and their pictures, drawn by a built arbook; last
]


def hand_made():
    names = []
    for line in open(HAND_MADE, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            names.append(line)
    return names


def files_under(root):
    found = set()
    for base, _, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(base, name), root))
    return found


def copy(rel, source, out):
    os.makedirs(os.path.dirname(os.path.join(out, rel)) or out, exist_ok=True)
    shutil.copyfile(os.path.join(source, rel), os.path.join(out, rel))


def run(stage, out, args=()):
    env = dict(os.environ, ARBOOK_CONTENT_OUT=out, PYTHONDONTWRITEBYTECODE="1")
    result = subprocess.run([sys.executable, os.path.join(HERE, stage.script), *args], cwd=HERE, env=env)
    if result.returncode != 0:
        sys.exit(f"generate: {stage.script} {' '.join(args)} failed (exit {result.returncode})")


def generate(out, checking):
    """Writes every stage into `out`; returns the locked files taken as they are."""
    os.makedirs(out, exist_ok=True)
    same_folder = os.path.realpath(out) == os.path.realpath(CONTENT)
    if not same_folder:
        for rel in hand_made():
            copy(rel, CONTENT, out)
    kept = []
    for stage in STAGES:
        if stage.lock and checking:
            run(stage, CONTENT, ["--check"])
            for rel in stage.locked_files():
                copy(rel, CONTENT, out)
            kept += stage.locked_files()
        else:
            print(f"generate: {stage.script}", flush=True)
            run(stage, out)
    return kept


def check():
    out = tempfile.mkdtemp(prefix="arbook-content-")
    try:
        generate(out, checking=True)
        made, committed, listed = files_under(out), files_under(CONTENT), set(hand_made())
        problems = []
        for rel in sorted(made - committed):
            problems.append(f"content/{rel} is made by the generators but not committed")
        for rel in sorted(committed - made):
            problems.append(f"content/{rel} is made by no stage; add it to a stage or to hand-made.txt")
        for rel in sorted(made & committed):
            if not filecmp.cmp(os.path.join(out, rel), os.path.join(CONTENT, rel), shallow=False):
                what = "was edited by hand or changed by a stage" if rel in listed else "differs from what the generators make"
                problems.append(f"content/{rel} {what}")
        for p in problems:
            print("generate --check: " + p, file=sys.stderr)
        if problems:
            print("generate --check: run tools/demo-content/generate.py and commit content/", file=sys.stderr)
            return 1
        print(f"generate --check: content/ is what the generators make ({len(made)} files, "
              f"{len(listed)} of them hand-made)")
        return 0
    finally:
        shutil.rmtree(out, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", help="the folder to write (default: content/)")
    parser.add_argument("--check", action="store_true", help="compare a fresh copy with content/")
    args = parser.parse_args()
    if args.check:
        return check()
    generate(os.path.abspath(args.out or CONTENT), checking=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
