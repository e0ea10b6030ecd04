#!/usr/bin/env python3
"""Small films for the video decoder's tests, in tests/data/films/.

Each is 1.2 s at 10 frames a second, 64x48: frame k is one solid colour,
COLOURS[k], so a test reads from a picture which frame it is. The sound is
silent until 0.6 s (frame 6) and a 1 kHz tone from there on, so a test can
hold picture and sound side by side. The same film comes in VP8 and VP9
(WebM), Theora (Ogg) and H.264 (MP4), and once at 4112x16, larger than the
decoder takes.

    python3 tools/demo-content/test_films.py
"""
import math, os, struct, subprocess, tempfile, wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "data", "films")
COLOURS = [(230, 30, 30), (30, 200, 40), (40, 60, 220), (240, 220, 30), (220, 40, 210), (30, 210, 210),
           (250, 250, 250), (120, 60, 20), (255, 140, 0), (90, 90, 90), (150, 200, 100), (20, 20, 60)]
FPS, W, H, RATE = 10, 64, 48, 48000
BITEXACT = ["-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1"]
CODECS = {
    "colours_vp8.webm": ["-c:v", "libvpx", "-b:v", "1M", "-qmin", "4", "-qmax", "10", "-g", "4", "-c:a", "libvorbis"],
    "colours_vp9.webm": ["-c:v", "libvpx-vp9", "-b:v", "1M", "-g", "4", "-c:a", "libvorbis"],
    "colours_theora.ogv": ["-c:v", "libtheora", "-q:v", "9", "-g", "4", "-c:a", "libvorbis"],
    "colours_h264.mp4": ["-c:v", "libx264", "-crf", "10", "-g", "4", "-bf", "0", "-threads", "1", "-c:a", "aac"],
}


def film(path, frames, width, height, args, tone_from=0.6):
    tmp = tempfile.mkdtemp()
    sound = os.path.join(tmp, "sound.wav")
    with wave.open(sound, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(RATE)
        n = int(len(frames) / FPS * RATE)
        w.writeframes(b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * 1000 * i / RATE)) if i >= tone_from * RATE else 0)
                               for i in range(n)))
    raw = b"".join(bytes(c) * (width * height) for c in frames)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{width}x{height}",
                    "-r", str(FPS), "-i", "-", "-i", sound, *args, "-pix_fmt", "yuv420p", *BITEXACT, path],
                   input=raw, check=True)
    os.remove(sound)
    os.rmdir(tmp)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, args in CODECS.items():
        film(os.path.join(OUT, name), COLOURS, W, H, args)
    film(os.path.join(OUT, "too_wide.webm"), COLOURS[:2], 4112, 16, CODECS["colours_vp8.webm"])
    for name in sorted(os.listdir(OUT)):
        print(name, os.path.getsize(os.path.join(OUT, name)))
