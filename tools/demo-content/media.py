#!/usr/bin/env python3
"""The demo book's sounds and film.

- Narration: every narrated lesson in Arabic, English and French, spoken by
  espeak-ng (its ar, en and fr voices) from narration_texts.py, as Ogg Vorbis.
- Effects (WAV) and the menu music (Ogg Vorbis): synthesised here.
- The intro film: drawn and titled by ffmpeg, with a synthesised chime, as
  WebM (VP8 picture, Vorbis sound).

    python3 tools/demo-content/media.py          # write content/audio, content/video and media.lock.json
    python3 tools/demo-content/media.py --check  # is content/ what these inputs make?

Encoders run with ffmpeg's bit-exact flags, so the same tool versions make the
same bytes. media.lock.json records a hash of every input (this script, the
texts, the font) and the versions of espeak-ng and ffmpeg, with the hash of
every file made. --check fails when an input changed without the files being
made again, or a made file was edited; it makes the files again and compares
them byte for byte when this machine has the recorded tool versions, and says
that it only checked the hashes when it has others.
"""
import hashlib, json, math, os, random, struct, subprocess, sys, tempfile, wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
REPO_CONTENT = os.path.join(ROOT, "content")
# generate.py names another folder to write when it makes the content afresh.
CONTENT = os.environ.get("ARBOOK_CONTENT_OUT") or REPO_CONTENT
LOCK = os.path.join(HERE, "media.lock.json")
FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
sys.path.insert(0, HERE)
from narration_texts import NARRATION, DAM_VOICE_OVER, LANGUAGES  # noqa: E402

BITEXACT = ["-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1"]


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def tool_versions():
    def first_line(*cmd):
        return subprocess.run(cmd, capture_output=True, text=True).stdout.splitlines()[0].strip()
    return {"espeak-ng": first_line("espeak-ng", "--version").split("  Data")[0],
            "ffmpeg": first_line("ffmpeg", "-version").split(" Copyright")[0]}


def write_wav(path, rate, samples, channels=1):
    """16-bit PCM; samples in [-1, 1], interleaved when stereo."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def to_vorbis(wav_path, ogg_path, quality=0, rate=None):
    args = ["ffmpeg", "-loglevel", "error", "-y", "-i", wav_path]
    if rate:
        args += ["-ar", str(rate)]
    run(*args, "-c:a", "libvorbis", "-q:a", str(quality), *BITEXACT, ogg_path)


# ---- synthesis -----------------------------------------------------------

def silence(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def add(buf, start, samples, wrap=False):
    """Mixes samples in at frame `start`; wrapping makes a loop seamless."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if wrap:
            buf[j % n] += s
        elif j < n:
            buf[j] += s


def normalise(buf, peak):
    top = max(1e-9, max(abs(s) for s in buf))
    return [s * peak / top for s in buf]


def pluck(freq, seconds, rate, decay=6.0, partials=((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.1))):
    """A struck note: a few partials, a 4 ms attack and an exponential fall."""
    out = []
    for i in range(int(seconds * rate)):
        t = i / rate
        env = min(1.0, t / 0.004) * math.exp(-decay * t)
        out.append(env * sum(a * math.sin(2 * math.pi * freq * k * t) / k for k, a in partials))
    return out


def bell(freq, seconds, rate):
    # Inharmonic partials make a bell rather than a plucked string.
    return pluck(freq, seconds, rate, decay=2.2, partials=((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.93, 0.12)))


def bubbles(rate, seconds, rng):
    buf = silence(seconds, rate)
    for _ in range(int(seconds * 9)):
        start = rng.randrange(len(buf))
        f0 = rng.uniform(350, 900)
        dur = rng.uniform(0.03, 0.07)
        blip, phase = [], 0.0
        for i in range(int(dur * rate)):
            t = i / rate
            phase += 2 * math.pi * f0 * (1 + 2.5 * t / dur) / rate  # a bubble's pitch rises as it forms
            blip.append(math.sin(phase) * math.exp(-t / (dur / 3)) * min(1.0, t / 0.002))
        add(buf, start, [s * rng.uniform(0.4, 1.0) for s in blip], wrap=True)
    return normalise(buf, 0.6)


def noise_click(rate, rng, seconds=0.04, tone=2200.0):
    out = []
    lp = 0.0
    for i in range(int(seconds * rate)):
        t = i / rate
        lp += 0.5 * (rng.uniform(-1, 1) - lp)
        out.append(math.exp(-t / 0.006) * (0.6 * lp + 0.5 * math.sin(2 * math.pi * tone * t)))
    return out


def click(rate, rng):
    return normalise(noise_click(rate, rng), 0.7)


def switch_click(rate, rng):
    buf = silence(0.15, rate)
    add(buf, 0, noise_click(rate, rng, 0.03, 3200))
    add(buf, int(0.08 * rate), [0.6 * s for s in noise_click(rate, rng, 0.03, 2600)])
    return normalise(buf, 0.7)


def lamp_hum(rate, rng):
    # Whole cycles of 100 Hz, so the loop meets itself.
    out = []
    for i in range(rate):
        t = i / rate
        out.append(0.5 * math.sin(2 * math.pi * 100 * t) + 0.25 * math.sin(2 * math.pi * 200 * t + 0.3)
                   + 0.12 * math.sin(2 * math.pi * 300 * t + 1.1) + 0.02 * rng.uniform(-1, 1))
    return normalise(out, 0.35)


def water(rate, rng, seconds=2.0):
    n = int(seconds * rate)
    lp1 = lp2 = 0.0
    raw = []
    for i in range(n + rate // 10):
        lp1 += 0.08 * (rng.uniform(-1, 1) - lp1)
        lp2 += 0.3 * (lp1 - lp2)
        raw.append(lp1 - 0.6 * lp2)
    # The tail fades into the head, so the loop has no seam.
    fade = len(raw) - n
    out = raw[:n]
    for i in range(fade):
        a = i / fade
        out[i] = out[i] * a + raw[n + i] * (1 - a)
    add(out, 0, bubbles(rate, seconds, rng), wrap=True)
    return normalise(out, 0.5)


def thud(rate, rng):
    out, phase, lp = [], 0.0, 0.0
    for i in range(int(0.8 * rate)):
        t = i / rate
        phase += 2 * math.pi * (40 + 90 * math.exp(-t / 0.08)) / rate
        lp += 0.05 * (rng.uniform(-1, 1) - lp)
        out.append(math.exp(-t / 0.18) * (math.sin(phase) + 2.0 * lp * math.exp(-t / 0.05)))
    return normalise(out, 0.8)


STEP_NOTES = [523.25, 587.33, 659.25, 783.99, 880.00, 1046.50]  # a pentatonic climb, one note per step


def menu_music(rate):
    """24 s: a four-chord round three times over, pads under a plucked arpeggio."""
    beat = 0.5
    chords = [(261.63, 329.63, 392.00), (220.00, 261.63, 329.63), (174.61, 220.00, 261.63), (196.00, 246.94, 293.66)]
    seconds = 24.0
    buf = silence(seconds, rate)
    for bar in range(12):
        chord = chords[bar % 4]
        start = int(bar * 4 * beat * rate)
        for f in chord:  # the pad: soft, slow to rise and to fall
            pad = []
            for i in range(int(4 * beat * rate * 1.2)):
                t = i / rate
                env = min(1.0, t / 0.4) * math.exp(-0.6 * t)
                pad.append(0.12 * env * (math.sin(2 * math.pi * f / 2 * t) + 0.3 * math.sin(2 * math.pi * f * t)))
            add(buf, start, pad, wrap=True)
        pattern = [0, 1, 2, 1, 2, 1, 0, 2] if bar % 3 != 2 else [2, 1, 0, 1, 2, 2, 1, 0]
        for k, idx in enumerate(pattern):
            add(buf, start + int(k * beat / 2 * rate), [0.22 * s for s in pluck(chord[idx] * 2, 0.6, rate)], wrap=True)
    return normalise(buf, 0.5)


def chime(rate, seconds):
    buf = silence(seconds, rate)
    for k, f in enumerate([659.25, 783.99, 1046.50]):
        add(buf, int((0.15 + 0.35 * k) * rate), [0.5 * s for s in bell(f, seconds - 0.15 - 0.35 * k, rate)])
    return normalise(buf, 0.5)


# ---- the files -----------------------------------------------------------

def speak(lang, text, ogg_path, tmp):
    wav_path = os.path.join(tmp, "speech.wav")
    run("espeak-ng", "-v", lang, "-s", "145", "-w", wav_path, text)
    to_vorbis(wav_path, ogg_path, quality=0)


def intro_film(path, tmp):
    seconds, rate = 2.5, 22050
    chime_wav = os.path.join(tmp, "chime.wav")
    write_wav(chime_wav, rate, chime(rate, seconds))
    title = (f"drawtext=fontfile={FONT}:text='arbook':fontsize=86:fontcolor=white:"
             "x=(w-tw)/2:y=h/2-th-20+40*max(0\\,1-t/0.8):alpha='min(1\\,t/0.8)'")
    line = (f"drawtext=fontfile={FONT}:text='science that comes alive':fontsize=24:fontcolor=0xffe9a8:"
            "x=(w-tw)/2:y=h/2+30:alpha='max(0\\,min(1\\,(t-0.7)/0.6))'")
    # A round sun rises from below the frame and comes to rest under the title.
    sun = ("color=c=0xffc94a:s=140x140:r=30:d=2.5,format=rgba,"
           "geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='255*lt(hypot(X-70,Y-70),69)'[sun];"
           "[0:v][sun]overlay=x=(W-w)/2:y=H-(H-440)*min(1\\,t/1.6)[sky];")
    run("ffmpeg", "-loglevel", "error", "-y",
        "-f", "lavfi", "-i", f"gradients=s=360x640:c0=0x0b1d4a:c1=0x1d6f8a:c2=0x2c9b6b:n=3:speed=0.015:r=30:d={seconds}:seed=7",
        "-i", chime_wav,
        "-filter_complex", f"{sun}[sky]{title},{line},format=yuv420p[v]", "-map", "[v]", "-map", "1:a",
        "-c:v", "libvpx", "-b:v", "300k", "-threads", "1", "-auto-alt-ref", "0",
        "-c:a", "libvorbis", "-q:a", "1", "-shortest", *BITEXACT, path)


def make(content):
    tmp = tempfile.mkdtemp(prefix="arbook-media-")
    audio = os.path.join(content, "audio")
    os.makedirs(os.path.join(audio, "narration"), exist_ok=True)
    os.makedirs(os.path.join(content, "video"), exist_ok=True)
    made = []

    for lesson, texts in NARRATION.items():
        for lang in LANGUAGES:
            path = os.path.join(audio, "narration", f"{lesson}_{lang}.ogg")
            speak(lang, texts[lang], path, tmp)
            made.append(path)
    path = os.path.join(audio, "voice_over_dam.ogg")
    speak(DAM_VOICE_OVER[0], DAM_VOICE_OVER[1], path, tmp)
    made.append(path)

    rng = random.Random(22)
    rate = 22050
    effects = {
        "bubbles.wav": bubbles(rate, 2.0, rng),
        "click.wav": click(rate, rng),
        "switch_click.wav": switch_click(rate, rng),
        "lamp_hum.wav": lamp_hum(rate, rng),
        "water_loop.wav": water(rate, rng),
        "dam_close.wav": thud(rate, rng),
    }
    for k, f in enumerate(STEP_NOTES):
        effects[f"step_{k}.wav"] = normalise(pluck(f, 0.3, rate, decay=9.0), 0.6)
    for name, samples in effects.items():
        path = os.path.join(audio, name)
        write_wav(path, rate, samples)
        made.append(path)

    music_wav = os.path.join(tmp, "music.wav")
    write_wav(music_wav, rate, menu_music(rate))
    path = os.path.join(audio, "menu_music.ogg")
    to_vorbis(music_wav, path, quality=1)
    made.append(path)

    path = os.path.join(content, "video", "intro.webm")
    intro_film(path, tmp)
    made.append(path)
    for f in os.listdir(tmp):
        os.remove(os.path.join(tmp, f))
    os.rmdir(tmp)
    return made


def sha256(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def inputs_hash():
    h = hashlib.sha256()
    for path in [os.path.abspath(__file__), os.path.join(HERE, "narration_texts.py"), FONT]:
        h.update(open(path, "rb").read())
    return h.hexdigest()


def lock_for(content, made):
    return {"inputs": inputs_hash(), "tools": tool_versions(),
            "files": {os.path.relpath(p, content): sha256(p) for p in sorted(made)}}


def check():
    lock = json.load(open(LOCK))
    problems = []
    if lock["inputs"] != inputs_hash():
        problems.append("the media inputs changed: run tools/demo-content/media.py")
    for rel, digest in lock["files"].items():
        path = os.path.join(REPO_CONTENT, rel)
        if not os.path.exists(path):
            problems.append(f"content/{rel} is missing")
        elif sha256(path) != digest:
            problems.append(f"content/{rel} is not the file media.py made (edited by hand?)")
    if not problems and lock["tools"] == tool_versions():
        out = tempfile.mkdtemp(prefix="arbook-media-check-")
        fresh = lock_for(out, make(out))
        for rel, digest in lock["files"].items():
            if fresh["files"].get(rel) != digest:
                problems.append(f"content/{rel}: made again, it comes out different")
        subprocess.run(["rm", "-rf", out], check=True)
        how = "made again and compared byte for byte"
    else:
        how = f"hashes only (this machine has {tool_versions()}, the files were made with {lock['tools']})"
    for p in problems:
        print("media: " + p, file=sys.stderr)
    if not problems:
        print(f"media OK: {len(lock['files'])} files, {how}")
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    made = make(CONTENT)
    # The lock records what content/ holds; a copy made elsewhere leaves it be.
    if os.path.realpath(CONTENT) == os.path.realpath(REPO_CONTENT):
        json.dump(lock_for(CONTENT, made), open(LOCK, "w"), indent=1, sort_keys=True)
        open(LOCK, "a").write("\n")
    print(f"media: {len(made)} files, {sum(os.path.getsize(p) for p in made) // 1024} KB")
