"""The widget drawn at 96, 144 and 192 pixels per inch, each in a Wine prefix of its own.

Usage: density.py --state DIR --stage STAGE PPI. The session (harness.py up,
without a stage) holds a fresh prefix that nothing runs in; each run copies it,
sets the copy's LogPixels, installs the staged program there with a skin made
here, drawn anew for every density, and reads the widget back from the screen.
The run at 96 records the caption's height; the denser runs compare with it.
"""

from __future__ import annotations

import argparse
import struct
import subprocess
import sys
import traceback
import zlib
from pathlib import Path

from harness import Desktop, Failure, Picture, poll, read_png
from scenarios import SETTINGS_KEY, START_TIMEOUT, Checks, Widget

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
SKIN = "hairlines"
BASE_WIDTH, BASE_HEIGHT = 400, 60  # wider than the caption at every density, so the skin sets the width
SUFFIXES = {96: "", 120: "@1.25x", 144: "@1.5x", 192: "@2x"}
CAPTION_RGB = (0, 255, 0)  # the same in a Windows colour value, whose bytes run blue, green, red
# Each edge of a glyph may land a pixel either way as the rasteriser fits it to the pixel grid.
CAPTION_TOLERANCE = 2

BACKGROUND, FRAME = (40, 60, 90), (255, 220, 0)
RED, BLUE, GREEN, WHITE, BLACK = (220, 30, 30), (30, 60, 230), (20, 200, 60), (250, 250, 250), (0, 0, 0)


def test_skin(scale: float) -> Picture:
    """The test design at one density: its regions grow with the scale, its lines stay one pixel wide.

    A frame, then side by side: columns alternating red and blue, rows alternating green and white,
    and a one-pixel black and white checkerboard. Stretching any other density's file mixes them."""
    width, height = round(BASE_WIDTH * scale), round(BASE_HEIGHT * scale)

    def at(v: int) -> int:
        return round(v * scale)

    top, bottom = at(8), at(52)
    columns, rows, checks = (at(10), at(130)), (at(140), at(260)), (at(270), at(390))
    rgb = bytearray()
    for y in range(height):
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                colour = FRAME
            elif not top <= y < bottom:
                colour = BACKGROUND
            elif columns[0] <= x < columns[1]:
                colour = RED if (x - columns[0]) % 2 == 0 else BLUE
            elif rows[0] <= x < rows[1]:
                colour = GREEN if (y - top) % 2 == 0 else WHITE
            elif checks[0] <= x < checks[1]:
                colour = BLACK if (x + y) % 2 == 0 else WHITE
            else:
                colour = BACKGROUND
            rgb += bytes(colour)
    return Picture(width, height, bytes(rgb), b"\xff" * (width * height))


def save_rgba_png(picture: Picture, path: Path) -> None:
    """8-bit RGBA, as skins are usually made; every pixel here is opaque."""
    stride = 3 * picture.width
    raw = b"".join(b"\0" + b"".join(picture.rgb[y * stride + 3 * x:y * stride + 3 * x + 3] + b"\xff"
                                    for x in range(picture.width)) for y in range(picture.height))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                     + chunk(b"IEND", b""))


def differing_pixels(shot: Picture, left: int, top: int, picture: Picture) -> list[tuple[int, int]]:
    """The picture's pixels the screen shows in another colour (or not at all), row by row."""
    wrong = []
    for y in range(picture.height):
        sy = top + y
        if not 0 <= sy < shot.height or left < 0 or left + picture.width > shot.width:
            wrong.extend((x, y) for x in range(picture.width))
            continue
        seen = shot.rgb[3 * (sy * shot.width + left):3 * (sy * shot.width + left + picture.width)]
        wanted = picture.rgb[3 * y * picture.width:3 * (y + 1) * picture.width]
        if seen != wanted:
            wrong.extend((x, y) for x in range(picture.width) if seen[3 * x:3 * x + 3] != wanted[3 * x:3 * x + 3])
    return wrong


def caption_rows(shot: Picture, geometry, skin_height: int) -> list[int]:
    """Rows below the skin holding a pixel at least half covered by the caption's colour.

    Over the black screen an edge pixel shows the colour times its coverage."""
    left, top, width, height = geometry
    found = []
    for y in range(top + skin_height, min(top + height, shot.height)):
        for x in range(max(left, 0), min(left + width, shot.width)):
            r, g, b = shot.pixel(x, y)
            if g >= 128 and r <= 40 and b <= 40:
                found.append(y - top - skin_height)
                break
    return found


def prepare(desk: Desktop, ppi: int, stage: Path) -> Path:
    """A copy of the session's untouched prefix at ppi, with the program and the test skins installed."""
    base = Path(desk.record["base_prefix"])
    prefix = base.with_name(f"{base.name}-{ppi}")
    subprocess.run(["rm", "-rf", str(prefix)], check=True)
    # -a keeps the drive links (z: is the root of the file system) as links.
    subprocess.run(["cp", "-a", str(base), str(prefix)], check=True)
    desk.record["prefix"] = str(prefix)
    desk.save()
    desk.install(stage)
    skins = Path(desk.record["install_dir"]) / "skins"
    for dpi, suffix in SUFFIXES.items():
        save_rgba_png(test_skin(dpi / 96), skins / f"{SKIN}{suffix}.png")
    desk.import_registry({
        DESKTOP_KEY: {"LogPixels": ppi},
        SETTINGS_KEY: {"sSkinName": SKIN, "ShowRandomStars1_Checked": "False", "DisplayShadow1_Checked": "False",
                       "FontColor": str(CAPTION_RGB[0] | CAPTION_RGB[1] << 8 | CAPTION_RGB[2] << 16)},
    })
    # Wine reads the density once per server: a fresh one must start with the value in place.
    desk.run("wineserver", "-w", timeout=120)
    return prefix


def drawn_at(desk: Desktop, ppi: int, stage: Path) -> None:
    checks = Checks()
    prepare(desk, ppi, stage)
    widget = Widget(desk)
    skin = read_png(widget.install_dir / "skins" / f"{SKIN}{SUFFIXES[ppi]}.png")
    try:
        widget.start()
        widget.wait_for_window(START_TIMEOUT)
        best = [None]

        def exact():
            geometry = widget.geometry()
            shot = desk.screenshot()
            wrong = differing_pixels(shot, widget.skin_left(geometry, skin), geometry[1], skin)
            if best[0] is None or len(wrong) < len(best[0][2]):
                best[0] = (shot, geometry, wrong)
            return None if wrong else (shot, geometry)

        try:
            shot, geometry = poll(exact, 30, f"the {skin.width} x {skin.height} skin exactly on the screen", 0.5)
        except Failure as error:
            shot, geometry, wrong = best[0]
            widget.keep(shot, geometry, f"drawn-at-{ppi}-failed")
            raise Failure(f"{error}: at best {len(wrong)} of {skin.width * skin.height} pixels differ, "
                          f"first at {wrong[:5]}") from None
        kept = widget.keep(shot, geometry, f"drawn-at-{ppi}")
        print(f"{ppi} ppi: window {geometry[2]} x {geometry[3]} at {geometry[0]},{geometry[1]}; "
              f"{skin.width} x {skin.height} skin shown pixel for pixel: {kept}")
        checks.equal(geometry[2], skin.width, "the window's width")
        checks.expect(geometry[3] > skin.height, f"the window ({geometry[3]} high) has no room for a caption")

        rows = caption_rows(shot, geometry, skin.height)
        checks.expect(bool(rows), "no caption-coloured pixel below the skin")
        if rows:
            glyphs = rows[-1] - rows[0] + 1
            print(f"{ppi} ppi: caption glyphs {glyphs} rows high")
            if ppi == 96:
                desk.record["caption_rows_96"] = glyphs
                desk.save()
            elif "caption_rows_96" not in desk.record:
                checks.expect(False, "no caption height at 96 to compare with (its run failed or did not run)")
            else:
                expected = desk.record["caption_rows_96"] * ppi / 96
                checks.expect(abs(glyphs - expected) <= CAPTION_TOLERANCE,
                              f"caption glyphs {glyphs} rows high, expected {expected:g} +- {CAPTION_TOLERANCE}")
        desk.ask_to_close("pinewick.exe")
        widget.wait_for_exit(widget.pid())
    finally:
        # Only this run's prefix: its widget, if still there, and its server.
        desk.run("wineserver", "-k", timeout=60, check=False)
    checks.done()
    # Some 700 MB each; a failed run's stays for a look.
    subprocess.run(["rm", "-rf", str(desk.prefix)], check=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--state", required=True, help="the session directory of harness.py up")
    parser.add_argument("--stage", required=True, help="the staged program folder")
    parser.add_argument("ppi", type=int, choices=[96, 144, 192])
    args = parser.parse_args()
    desk = Desktop(Path(args.state))
    if not desk.record.get("display"):
        print("no desktop session: run harness.py up first", file=sys.stderr)
        return 1
    desk.record.setdefault("base_prefix", desk.record["prefix"])
    desk.save()
    try:
        drawn_at(desk, args.ppi, Path(args.stage))
    except Failure as error:
        print(f"FAILED: {error}", file=sys.stderr)
        try:
            path = desk.state_dir / "screenshots" / f"drawn-at-{args.ppi}-screen.png"
            desk.screenshot().save_png(path)
            print(f"the screen at that moment: {path}", file=sys.stderr)
        except Exception:  # the screen may be what failed
            traceback.print_exc()
        return 1
    print(f"drawn at {args.ppi} ppi: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
