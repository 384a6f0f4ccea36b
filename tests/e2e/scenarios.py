"""The widget as a user meets it: the installed pinewick.exe under Wine on the
session's virtual screen, driven with real pointer and key events.

Usage: scenarios.py --state DIR NAME. The scenarios build on each other in
this order (CTest chains them with fixtures): first_start, tray_clicks,
single_copy, drag_and_exit, second_start, skin_choice, broken_skin,
error_box_at_start, never_lost, own_event. What one leaves for the next (the program
running, where the widget was dragged) is in the session record.
"""

from __future__ import annotations

import argparse
import math
import re
import subprocess
import sys
import traceback
from datetime import date, datetime, timedelta
from pathlib import Path

from harness import (SCREEN_HEIGHT, SCREEN_WIDTH, WINE_RUN, Desktop, Failure, Picture, XWindow, poll, process_alive,
                     read_png)
from pickers import date_keys, time_keys
from screen_text import caption_days, ink_columns, same_glyphs

SETTINGS_KEY = r"HKCU\Software\Quillmark\Pinewick\MainForm"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
DESIGNED_LEFT, DESIGNED_TOP = 366, 211
DEFAULT_SKIN, FALLBACK_SKIN = "snow", "white"

# What the first save stores, but for the two positions, which follow the window.
FIRST_START_VALUES = {
    "FormVersion": "0",
    "Flags": "0",
    "ShowCmd": "1",
    "PixelsPerInch": "96",
    "MinMaxPos(1280x1024)": "-1,-1,-1,-1",
    "MinMaxPos": "-1,-1,-1,-1",
    "Visible": "0",
    "chbStartup_Checked": "True",
    "DisplayShadow1_Checked": "True",
    "OnTop1_Checked": "True",
    "ShowHide1_Checked": "False",
    "EveryHalfHour1_Checked": "False",
    "EveryHour1_Checked": "True",
    "Never1_Checked": "False",
    "ShowRandomStars1_Checked": "True",
    "Christmas1_Checked": "True",
    "ChristmasJanuary71_Checked": "False",
    "NewYear1_Checked": "False",
    "ChristmasDecember2420071_Checked": "False",
    "MyEvent1_Checked": "False",
    "ShowDays1_Checked": "True",
    "GreetOnTheDay1_Checked": "True",
    "foundPlace": "",
    "SelectedWeather": "0",
    "sSkinName": DEFAULT_SKIN,
    "sSoundName": "JingleBells",
    "FontName": "DS-Digital",
    "FontSize": "15",
    "FontColor": "16777215",
    "FontStyle": "0",
    "SizePercent": "100",
}
POSITION_VALUES = ("NormPos(1280x1024)", "NormPos")
SAVED_NAMES = set(FIRST_START_VALUES) | set(POSITION_VALUES)

# Generous: a Wine start on a busy machine takes seconds, a hide up to two
# (Wine waits for a window manager that is not there).
START_TIMEOUT = 120
REACTION_TIMEOUT = 20
EXIT_TIMEOUT = 60
MENU_ATTEMPTS, MENU_WAIT = 3, 8
OK_BUTTON_FROM_BOTTOM = 21  # the middle of a message box's button row, in pixels


class Widget:
    """The program's windows, icon and menus on the session's screen."""

    def __init__(self, desk: Desktop):
        self.desk = desk
        self.install_dir = Path(desk.record["install_dir"])

    # ------------------------------------------------------------ files

    def skin(self, name: str) -> Picture:
        return read_png(self.install_dir / "skins" / f"{name}.png")

    def skin_names(self) -> list[str]:
        """The skins folder as the program lists it: Wine hands a folder out sorted by name, and a
        skin's drawings for other densities ("snow@2x") are no skins of their own."""
        return sorted(p.stem for p in (self.install_dir / "skins").iterdir()
                      if p.suffix.lower() == ".png" and not re.search(r"@(1\.25|1\.5|2)x$", p.stem, re.I))

    # ------------------------------------------------------------ process

    def start(self) -> int:
        if self.desk.program_running():
            raise Failure("the program is running already")
        return self.desk.launch(self.desk.record["exe_windows_path"])

    def pid(self) -> int:
        pid = self.desk.record.get("program_pid")
        if not pid or not process_alive(pid):
            raise Failure("the program is not running (an earlier step ended it or never started it)")
        return pid

    def wait_for_exit(self, pid: int) -> None:
        poll(lambda: not process_alive(pid), EXIT_TIMEOUT, "the program to end", 0.2)

    # ------------------------------------------------------------ windows

    def window(self) -> XWindow | None:
        """The widget's window while it is on the screen."""
        shown = [w for w in self.desk.find(name="Pinewick", res_class="pinewick.exe")
                 if w.width > 1 and w.height > 1]
        if len(shown) > 1:
            raise Failure(f"{len(shown)} windows titled Pinewick are shown, expected one")
        return shown[0] if shown else None

    def wait_for_window(self, timeout: float = START_TIMEOUT) -> XWindow:
        return poll(self.window, timeout, "the widget's window", 0.2)

    def geometry(self) -> tuple[int, int, int, int]:
        window = self.window()
        if window is None:
            raise Failure("the widget's window is not shown")
        return self.desk.geometry(window.wid)

    def menus(self) -> list[XWindow]:
        """Open popup menus of the program, top level first. Tooltips are far lower than any menu."""
        found = self.desk.find(res_class="pinewick.exe", override_redirect=True)
        return sorted((w for w in found if w.height >= 60 and w.name != "Pinewick"), key=lambda w: w.wid)

    # ------------------------------------------------------------ notification area

    def icon(self) -> XWindow:
        icons = self.desk.tray_icons()
        if len(icons) != 1:
            raise Failure(f"{len(icons)} icons in the notification area, expected the program's one")
        return icons[0]

    def icon_centre(self) -> tuple[int, int]:
        icon = self.icon()
        return icon.x + icon.width // 2, icon.y + icon.height // 2

    def click_icon(self, button: int = 1) -> None:
        self.desk.click(*self.icon_centre(), button)

    def toggle_from_icon(self) -> bool:
        """A left click on the icon; returns whether the widget is shown afterwards."""
        was_shown = self.window() is not None
        self.click_icon(1)
        poll(lambda: (self.window() is not None) != was_shown, REACTION_TIMEOUT,
             "the widget to be " + ("hidden" if was_shown else "shown") + " after a click on its icon", 0.1)
        return not was_shown

    def open_menu_from_icon(self) -> XWindow:
        # A click can be lost while trayer is still embedding a fresh icon; a second right click
        # is only made when no menu came, so it cannot close one.
        for _ in range(MENU_ATTEMPTS - 1):
            self.click_icon(3)
            try:
                return poll(self.menus, MENU_WAIT, "the context menu after a right click on the icon")[0]
            except Failure:
                print("no menu after a right click on the icon; clicking again")
        self.click_icon(3)
        return poll(self.menus, REACTION_TIMEOUT, "the context menu after a right click on the icon")[0]

    def choose(self, *keys: str, opens_submenu: bool = False) -> None:
        """Keys into the open menu; the pointer stays on a Wine window so the keys reach the program."""
        before = len(self.menus())
        self.desk.keys(*keys)
        if opens_submenu:
            poll(lambda: len(self.menus()) > before, REACTION_TIMEOUT, f"a submenu after {' '.join(keys)}")

    def exit_from_icon_menu(self) -> None:
        pid = self.pid()
        self.open_menu_from_icon()
        self.choose("x")  # "E&xit"
        self.wait_for_exit(pid)

    # ------------------------------------------------------------ pictures

    def skin_left(self, geometry, skin: Picture) -> int:
        """Where the composition puts the skin: centred on the picture's middle column."""
        left, _, width, _ = geometry
        return left + max(5, width // 2) - skin.width // 2

    def skin_likeness(self, shot: Picture, geometry, skin: Picture) -> float:
        """The share of the skin's opaque pixels that the screen shows in their own colour.

        Opaque pixels only: what lies behind a transparent pixel is up to the
        display. Twinkling stars cover a few; the caption none."""
        left, top = self.skin_left(geometry, skin), geometry[1]
        same = total = 0
        for y in range(0, skin.height, 2):
            for x in range(0, skin.width, 2):
                if skin.opacity(x, y) != 255:
                    continue
                sx, sy = left + x, top + y
                if not (0 <= sx < shot.width and 0 <= sy < shot.height):
                    total += 1
                    continue
                total += 1
                if max(abs(a - b) for a, b in zip(shot.pixel(sx, sy), skin.pixel(x, y))) <= 40:
                    same += 1
        return same / total if total else 0.0

    def caption_pixels(self, shot: Picture, geometry, skin: Picture) -> int:
        """Bright pixels in the strip below the skin, where the white caption is drawn."""
        left, top, width, height = geometry
        count = 0
        for y in range(top + skin.height, min(top + height, shot.height)):
            for x in range(left, min(left + width, shot.width)):
                if max(shot.pixel(x, y)) >= 160:
                    count += 1
        return count

    def missing_glyph_boxes(self, shot: Picture, geometry, skin: Picture) -> list[tuple[int, int, int, int]]:
        """Boxes in the strip below the skin, as (left, top, width, height) on the screen.

        GDI draws a character the face lacks as the face's box: a closed outline around nothing. A segment
        face never closes one, as its segments stop short of each other at the corners. The box's sides
        are hairlines, so faint ink counts, and one may be smeared over two columns."""
        left, top, width, height = geometry
        ink = {(x, y) for y in range(top + skin.height, min(top + height, shot.height))
               for x in range(max(left, 0), min(left + width, shot.width)) if max(shot.pixel(x, y)) >= 24}
        boxes, seen = [], set()
        for start in sorted(ink):
            if start in seen:
                continue
            seen.add(start)
            shape, todo = [], [start]
            while todo:
                x, y = todo.pop()
                shape.append((x, y))
                for near in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    if near in ink and near not in seen:
                        seen.add(near)
                        todo.append(near)
            x0, x1 = min(x for x, _ in shape), max(x for x, _ in shape)
            y0, y1 = min(y for _, y in shape), max(y for _, y in shape)
            if x1 - x0 < 4 or y1 - y0 < 4:
                continue
            outline = ({(x, y) for x in range(x0, x1 + 1) for y in (y0, y1)}
                       | {(x, y) for x in (x0, x1) for y in range(y0, y1 + 1)})
            inside = {(x, y) for x in range(x0 + 2, x1 - 1) for y in range(y0 + 2, y1 - 1)}
            if outline <= ink and not inside & ink:
                boxes.append((x0, y0, x1 - x0 + 1, y1 - y0 + 1))
        return boxes

    def drag(self, skin_name: str, step: tuple[int, int], steps: int = 10) -> tuple[int, int, int, int]:
        """Drags the widget by steps x step with real pointer events; returns its geometry afterwards."""
        left, top, width, height = self.geometry()
        skin = self.skin(skin_name)
        # Take hold of an opaque pixel near the skin's middle: that is the widget, not its shadowed margin.
        skin_left = self.skin_left((left, top, width, height), skin)
        hold = next((x, y) for y in range(skin.height // 2, skin.height) for x in range(skin.width // 2, skin.width)
                    if skin.opacity(x, y) == 255)
        # The move starts at the first movement with the button down, from where the pointer is when
        # the system's move loop begins; on a busy machine that can be a motion later. So nudges until
        # the widget follows, and the travel it must follow exactly from where it then rests.
        nudge = (1 if step[0] >= 0 else -1, 1 if step[1] >= 0 else -1)
        self.desk.move_pointer(skin_left + hold[0], top + hold[1])
        self.desk.xdotool("mousedown", "1")
        self.desk.xdotool("mousemove_relative", "--sync", "--", str(3 * nudge[0]), str(2 * nudge[1]))

        def follows() -> bool:
            self.desk.xdotool("mousemove_relative", "--sync", "--", str(nudge[0]), str(nudge[1]))
            return self.geometry()[:2] != (left, top)

        poll(follows, REACTION_TIMEOUT, "the widget to follow the pointer with the button down", 0.2)
        seen = [self.geometry()[:2]]

        def at_rest():
            previous, seen[0] = seen[0], self.geometry()[:2]
            return seen[0] if seen[0] == previous else None

        start = poll(at_rest, REACTION_TIMEOUT, "the widget to catch up with the pointer", 0.3)
        for _ in range(steps):
            self.desk.xdotool("mousemove_relative", "--sync", "--", str(step[0]), str(step[1]))
        self.desk.xdotool("mouseup", "1")
        target = (start[0] + step[0] * steps, start[1] + step[1] * steps)
        try:
            poll(lambda: self.geometry()[:2] == target, REACTION_TIMEOUT, f"the widget at {target}")
        except Failure as error:
            raise Failure(f"{error}; it is at {self.geometry()[:2]}") from None
        moved = self.geometry()
        print(f"dragged from {left},{top} to {moved[0]},{moved[1]}")
        return moved

    def wait_for_skin(self, name: str, timeout: float = REACTION_TIMEOUT) -> tuple[Picture, tuple]:
        """Polls until the window shows the named skin; returns the screenshot and the window's geometry."""
        skin = self.skin(name)
        best = [0.0]

        def shows_it():
            geometry = self.geometry()
            shot = self.desk.screenshot()
            likeness = self.skin_likeness(shot, geometry, skin)
            best[0] = max(best[0], likeness)
            return (shot, geometry) if likeness >= 0.9 else None

        try:
            found = poll(shows_it, timeout, f'the skin "{name}" on the screen', 0.3)
            print(f'skin "{name}" seen: {best[0]:.1%} of its opaque pixels in their colour')
            return found
        except Failure as error:
            raise Failure(f"{error}: at best {best[0]:.0%} of its opaque pixels were seen in their colour") from None

    def keep(self, shot: Picture, geometry, label: str) -> Path:
        """The window's area of a screenshot, kept beside the session for a person to look at."""
        left, top, width, height = geometry
        path = self.desk.state_dir / "screenshots" / f"{label}.png"
        shot.crop(left - 10, top - 10, width + 20, height + 20).save_png(path)
        return path


class Checks:
    """Collects the findings of one scenario, so one run reports every wrong value at once."""

    def __init__(self):
        self.failures: list[str] = []

    def expect(self, condition: bool, message: str) -> bool:
        if not condition:
            self.failures.append(message)
        return condition

    def equal(self, actual, expected, what: str) -> bool:
        return self.expect(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")

    def done(self) -> None:
        if self.failures:
            raise Failure("\n  ".join([f"{len(self.failures)} finding(s):"] + self.failures))


def check_saved_settings(desk: Desktop, checks: Checks, geometry, skin: str) -> None:
    """The 32 values of a save, as strings, for a widget at geometry showing skin."""
    values = desk.registry(SETTINGS_KEY)
    if values is None:
        checks.expect(False, f"{SETTINGS_KEY} is missing")
        return
    checks.equal(sorted(values), sorted(SAVED_NAMES), "the value names under MainForm")
    left, top, width, height = geometry
    expected = dict(FIRST_START_VALUES, sSkinName=skin)
    for name in POSITION_VALUES:
        expected[name] = f"{left},{top},{left + width},{top + height}"
    for name, text in expected.items():
        if name in values:
            checks.equal(values[name], ("REG_SZ", text), f"value {name}")


def check_startup_entry(desk: Desktop, checks: Checks) -> None:
    run = desk.registry(RUN_KEY) or {}
    quoted = '"' + desk.record["exe_windows_path"] + '"'
    checks.equal(run.get("pinewick"), ("REG_SZ", quoted), f'start-up value "pinewick" under {RUN_KEY}')


# ---------------------------------------------------------------- scenarios


def first_start(desk: Desktop, widget: Widget) -> None:
    checks = Checks()
    if desk.tray_icons():
        raise Failure("the notification area holds an icon before the program started")
    widget.start()
    window = widget.wait_for_window()
    geometry = desk.geometry(window.wid)
    left, top, width, height = geometry
    print(f"window {window.wid:#x} at {left},{top}, {width} x {height}")
    checks.equal((left, top), (DESIGNED_LEFT, DESIGNED_TOP), "first position of the window")

    snow = widget.skin(DEFAULT_SKIN)
    checks.expect(width >= snow.width and height > snow.height,
                  f"the window ({width} x {height}) cannot hold the {snow.width} x {snow.height} skin and a caption")
    shot, geometry = widget.wait_for_skin(DEFAULT_SKIN)
    print(f"skin seen: {widget.keep(shot, geometry, 'first-start')}")
    lit = widget.caption_pixels(shot, geometry, snow)
    print(f"caption: {lit} bright pixels below the skin")
    checks.expect(lit >= 40, f"only {lit} bright pixels below the skin, where the caption belongs")
    boxes = widget.missing_glyph_boxes(shot, geometry, snow)
    checks.equal(boxes, [], "missing-glyph boxes in the caption (left, top, width, height)")

    icon = poll(desk.tray_icons, START_TIMEOUT, "the program's icon in the notification area")
    checks.equal(len(icon), 1, "icons in the notification area")

    # Docked first, painted a moment later: on a busy machine the first look
    # can find the empty cell.
    def icon_colours() -> set:
        tray = desk.screenshot().crop(icon[0].x, icon[0].y, icon[0].width, icon[0].height)
        return {tray.pixel(x, y) for y in range(tray.height) for x in range(tray.width)}

    def painted() -> set | None:
        colours = icon_colours()
        return colours if len(colours) >= 4 else None

    try:
        colours = poll(painted, REACTION_TIMEOUT, "the docked icon's picture")
    except Failure:
        colours = icon_colours()
    checks.expect(len(colours) >= 4, f"the docked icon shows {len(colours)} colour(s): no picture")

    # Settings are stored from the first save on; the start-up entry at once.
    checks.equal(desk.registry(SETTINGS_KEY), None, "the MainForm key before any save")
    check_startup_entry(desk, checks)
    checks.done()


def tray_clicks(desk: Desktop, widget: Widget) -> None:
    checks = Checks()
    widget.pid()
    geometry = widget.geometry()
    # The pointer passes over the widget on its way to the icon, no button held: that must not
    # start a move, or the widget would follow the pointer to the icon (checked after the show).
    left, top, width, height = geometry
    desk.move_pointer(left + width // 2, top + height // 2)

    checks.expect(not widget.toggle_from_icon(), "a left click on the icon left the widget shown")
    # Hiding saves: the whole set is there now.
    values = desk.registry(SETTINGS_KEY) or {}
    checks.equal(sorted(values), sorted(SAVED_NAMES), "the values the hide saved")
    checks.expect(widget.toggle_from_icon(), "a second left click left the widget hidden")
    checks.equal(widget.geometry(), geometry, "the shown widget's place and size")

    menu = widget.open_menu_from_icon()
    mx, my, mw, mh = desk.geometry(menu.wid)
    print(f"menu at {mx},{my}, {mw} x {mh}")
    checks.expect(widget.window() is not None, "a right click on the icon hid the widget")
    checks.expect(0 <= mx and mx + mw <= SCREEN_WIDTH and mh >= 100,
                  f"the menu ({mw} x {mh} at {mx},{my}) is not a whole menu on the screen")
    widget.choose("Escape")
    poll(lambda: not widget.menus(), REACTION_TIMEOUT, "the menu to close on Escape")
    checks.expect(widget.window() is not None, "closing the menu hid the widget")
    checks.done()


def drag_and_exit(desk: Desktop, widget: Widget) -> None:
    checks = Checks()
    pid = widget.pid()
    moved = widget.drag(DEFAULT_SKIN, (15, 12))
    desk.record["dragged_to"] = list(moved[:2])
    desk.save()

    # The window's own context menu, opened where the pointer let go of it.
    desk.xdotool("click", "3")
    poll(widget.menus, REACTION_TIMEOUT, "the context menu after a right click on the widget")
    widget.choose("x")  # "E&xit"
    widget.wait_for_exit(pid)
    checks.expect(widget.window() is None, "the widget's window outlived the program")
    checks.equal(desk.tray_icons(), [], "icons left in the notification area")

    check_saved_settings(desk, checks, moved, DEFAULT_SKIN)
    check_startup_entry(desk, checks)
    checks.done()


def second_start(desk: Desktop, widget: Widget) -> None:
    checks = Checks()
    left_at = tuple(desk.record["dragged_to"])
    widget.start()
    widget.wait_for_window()
    geometry = widget.geometry()
    print(f"second start at {geometry[0]},{geometry[1]}")
    checks.equal(geometry[:2], left_at, "the widget's place at the second start")
    shot, geometry = widget.wait_for_skin(DEFAULT_SKIN)
    widget.keep(shot, geometry, "second-start")
    poll(desk.tray_icons, START_TIMEOUT, "the program's icon in the notification area")
    checks.done()


def skin_choice(desk: Desktop, widget: Widget) -> None:
    checks = Checks()
    widget.pid()
    _, before = widget.wait_for_skin(DEFAULT_SKIN)
    snow = widget.skin(DEFAULT_SKIN)
    names = widget.skin_names()
    # Another skin than the default and the fallback (a missing file would show the fallback),
    # preferably one of another size, so the window's size must follow too.
    others = [n for n in names if n not in (DEFAULT_SKIN, FALLBACK_SKIN)] or [FALLBACK_SKIN]
    chosen = next((n for n in others if (widget.skin(n).width, widget.skin(n).height) != (snow.width, snow.height)),
                  others[0])
    picture = widget.skin(chosen)
    print(f"skins {names}; choosing {chosen} ({picture.width} x {picture.height})")

    widget.open_menu_from_icon()
    # "S&kins" opens with its first item selected; the rest by arrow keys.
    widget.choose("k", opens_submenu=True)
    widget.choose(*(["Down"] * names.index(chosen)), "Return")
    poll(lambda: not widget.menus(), REACTION_TIMEOUT, "the menus to close after the choice")
    shot, after = widget.wait_for_skin(chosen)
    print(f"new skin seen: {widget.keep(shot, after, 'skin-chosen')}")
    checks.equal(after[:2], before[:2], "the widget's place after the skin changed")
    checks.equal(after[3] - picture.height, before[3] - snow.height, "the caption's height under the new skin")
    checks.expect(after[2] >= picture.width, f"the window ({after[2]} wide) is narrower than the skin")
    left_over = widget.skin_likeness(shot, after, snow)
    checks.expect(left_over < 0.5, f"the default skin still shows ({left_over:.0%} of its opaque pixels)")

    # The hide saves the choice, the show restores it.
    widget.toggle_from_icon()
    values = desk.registry(SETTINGS_KEY) or {}
    checks.equal(values.get("sSkinName"), ("REG_SZ", chosen), "the stored skin after the hide")
    widget.toggle_from_icon()
    widget.wait_for_skin(chosen)

    widget.exit_from_icon_menu()
    values = desk.registry(SETTINGS_KEY) or {}
    checks.equal(values.get("sSkinName"), ("REG_SZ", chosen), "the stored skin after Exit")

    widget.start()
    widget.wait_for_window()
    shot, again = widget.wait_for_skin(chosen)
    widget.keep(shot, again, "skin-after-restart")
    checks.equal(again, after, "the widget's place and size after a restart")
    widget.exit_from_icon_menu()
    checks.done()


def is_red(pixel: tuple[int, int, int]) -> bool:
    r, g, b = pixel
    return r >= 180 and g <= 90 and b <= 90


def broken_skin(desk: Desktop, widget: Widget) -> None:
    """A skin file that is not a PNG: chosen from the menu, it is reported in a message box and
    the program goes on; choosing a good skin afterwards brings the picture back."""
    checks = Checks()
    broken = widget.install_dir / "skins" / "broken.png"
    # A PNG signature, then no header chunk: the reader must refuse it with its own message.
    broken.write_bytes(b"\x89PNG\r\n\x1a\n" + b"not a picture at all" * 8)
    try:
        names = widget.skin_names()
        widget.start()
        widget.wait_for_window()
        stored = (desk.registry(SETTINGS_KEY) or {}).get("sSkinName", ("", DEFAULT_SKIN))[1]
        _, before = widget.wait_for_skin(stored)
        pid = widget.pid()
        widget_wid = widget.window().wid

        widget.open_menu_from_icon()
        widget.choose("k", opens_submenu=True)
        widget.choose(*(["Down"] * names.index("broken")), "Return")

        def boxes():
            return [w for w in desk.find(name="Pinewick", res_class="pinewick.exe") if w.wid != widget_wid]

        box = poll(boxes, REACTION_TIMEOUT, "a message box about the broken skin")[0]
        bx, by, bw, bh = desk.geometry(box.wid)
        print(f"message box {bw} x {bh} at {bx},{by}")
        shot = desk.screenshot()
        widget.keep(shot, (bx, by, bw, bh), "broken-skin-box")
        # The standard error box carries the stop icon, a red disc.
        area = shot.crop(bx, by, bw, bh)
        red = sum(1 for y in range(area.height) for x in range(area.width) if is_red(area.pixel(x, y)))
        checks.expect(red >= 50, f"the message box shows {red} red pixels: no stop icon")
        checks.expect(process_alive(pid), "the program ended when the skin could not be read")
        # "OK", the box's one button, sits centred along its bottom edge.
        desk.click(bx + bw // 2, by + bh - OK_BUTTON_FROM_BOTTOM)
        poll(lambda: not boxes(), REACTION_TIMEOUT, "the message box to close on OK")
        checks.expect(process_alive(pid), "the program ended after the message box")
        checks.equal(widget.geometry()[:2], before[:2], "the widget's place after the failed skin")

        widget.open_menu_from_icon()
        widget.choose("k", opens_submenu=True)
        widget.choose(*(["Down"] * names.index(DEFAULT_SKIN)), "Return")
        shot, after = widget.wait_for_skin(DEFAULT_SKIN)
        widget.keep(shot, after, "good-skin-after-broken")
        checks.equal(after[:2], before[:2], "the widget's place after a good skin again")
        widget.exit_from_icon_menu()
        values = desk.registry(SETTINGS_KEY) or {}
        checks.equal(values.get("sSkinName"), ("REG_SZ", DEFAULT_SKIN), "the stored skin after Exit")
    finally:
        broken.unlink(missing_ok=True)
    checks.done()


SCENARIOS = {f.__name__: f for f in (first_start, tray_clicks, drag_and_exit, second_start, skin_choice,
                                     broken_skin)}


def single_copy(desk: Desktop, widget: Widget) -> None:
    """A second start while the widget runs hidden: that copy ends by itself, the running
    widget comes into view, and the settings and the notification area stay as they were."""
    checks = Checks()
    pid = widget.pid()
    geometry = widget.geometry()
    checks.expect(not widget.toggle_from_icon(), "a left click on the icon left the widget shown")
    saved = desk.registry(SETTINGS_KEY)

    exe = desk.record["exe_windows_path"]
    with desk.log("pinewick-second.log") as out:
        try:
            second = subprocess.run([str(WINE_RUN), exe], env=desk.env(), stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=START_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the second copy still ran after {START_TIMEOUT} s") from None
    checks.equal(second.returncode, 0, "the second copy's exit code")
    poll(widget.window, REACTION_TIMEOUT, "the running widget to come into view after the second start")
    shot, shown = widget.wait_for_skin(DEFAULT_SKIN)
    print(f"widget back in view: {widget.keep(shot, shown, 'single-copy')}")
    checks.equal(shown, geometry, "the widget's place and size after the second start")
    checks.expect(process_alive(pid), "the running copy ended")
    checks.equal(len(desk.tray_icons()), 1, "icons in the notification area")
    checks.equal(desk.registry(SETTINGS_KEY), saved, "the settings after the second start")
    checks.done()


SCENARIOS[single_copy.__name__] = single_copy


# While the icon was docked under the box, only a few such starts in a hundred (a quarter on a busier
# machine) left it deaf: one start proves little.
STARTS_WITH_BOX = 5


def error_box_at_start(desk: Desktop, widget: Widget) -> None:
    """The stored skin is not a PNG: every start opens an error box before the widget shows. Once the
    box is closed the icon must answer: a left click hides the widget, a second shows it again."""
    checks = Checks()
    if desk.program_running():
        raise Failure("the program is running already")
    broken = widget.install_dir / "skins" / "broken.png"
    broken.write_bytes(b"\x89PNG\r\n\x1a\n" + b"not a picture at all" * 8)
    stored = (desk.registry(SETTINGS_KEY) or {}).get("sSkinName", ("", DEFAULT_SKIN))[1]

    def store_skin(name: str) -> None:
        desk.set_registry_value(SETTINGS_KEY, "sSkinName", name)

    def red_pixels(window: XWindow) -> int:
        area = desk.screenshot().crop(*desk.geometry(window.wid))
        return sum(1 for y in range(area.height) for x in range(area.width) if is_red(area.pixel(x, y)))

    def shown_box() -> XWindow | None:
        # The error box carries the stop icon; neither skin that can show at a start has red in it.
        return next((w for w in desk.find(name="Pinewick", res_class="pinewick.exe") if red_pixels(w) >= 50), None)

    deaf = []
    try:
        for start in range(1, STARTS_WITH_BOX + 1):
            store_skin("broken")  # each exit saves the skin the widget ended with
            pid = widget.start()
            box = poll(shown_box, START_TIMEOUT, f"the error box of start {start}", 0.3)
            # The icon waits for the box: docked under it, Wine could leave the icon deaf to clicks.
            checks.equal(len(desk.tray_icons()), 0, f"start {start}: icons docked while the error box is open")
            bx, by, bw, bh = desk.geometry(box.wid)
            desk.click(bx + bw // 2, by + bh - OK_BUTTON_FROM_BOTTOM)
            poll(lambda: not desk.viewable(box.wid), REACTION_TIMEOUT, "the error box to close on OK")
            widget.wait_for_window()
            poll(desk.tray_icons, START_TIMEOUT, "the program's icon in the notification area")
            try:
                widget.toggle_from_icon()  # hides
                widget.toggle_from_icon()  # shows again
                widget.exit_from_icon_menu()
            except Failure as error:
                deaf.append(start)
                print(f"start {start}: {error}")
                desk.ask_to_close("pinewick.exe")  # the widget may be hidden: end it as a log-off would
                widget.wait_for_exit(pid)
        print(f"{STARTS_WITH_BOX - len(deaf)} of {STARTS_WITH_BOX} starts with an error box: the icon answered")
        checks.equal(deaf, [], "starts whose icon did not answer a click after the error box")
    finally:
        broken.unlink(missing_ok=True)
        if not desk.program_running():
            store_skin(stored)
    checks.done()


SCENARIOS[error_box_at_start.__name__] = error_box_at_start


# Stored places a user cannot find the widget at: on no screen, and on it by too little.
LOST_PLACES = {"far away": (5000, 4000), "a corner showing": (SCREEN_WIDTH - 20, SCREEN_HEIGHT - 20)}


def never_lost(desk: Desktop, widget: Widget) -> None:
    """A stored place the user cannot find the widget at: the widget starts on the screen all the same,
    the stored place stays as it was until the user moves the widget, and the place the user drags it
    to is stored."""
    checks = Checks()
    if desk.program_running():
        raise Failure("the program is running already")
    values = desk.registry(SETTINGS_KEY) or {}
    skin = values.get("sSkinName", ("", DEFAULT_SKIN))[1]
    # The stored size is the widget's last, as a save writes it; the corner moves away.
    left, top, right, bottom = (int(n) for n in values["NormPos"][1].split(","))

    def start_on_screen(label: str) -> tuple[int, int, int, int]:
        widget.start()
        widget.wait_for_window()
        shot, geometry = widget.wait_for_skin(skin)
        widget.keep(shot, geometry, label.replace(" ", "-"))
        left, top, width, height = geometry
        print(f"{label}: {width} x {height} at {left},{top}")
        # With no window manager to reserve a part of it, Wine's work area is the whole screen.
        checks.expect(0 <= left and 0 <= top and left + width <= SCREEN_WIDTH and top + height <= SCREEN_HEIGHT,
                      f"{label}: the widget ({width} x {height} at {left},{top}) is not wholly on the "
                      f"{SCREEN_WIDTH} x {SCREEN_HEIGHT} screen")
        poll(desk.tray_icons, START_TIMEOUT, "the program's icon in the notification area")
        return geometry

    def stored_places() -> dict:
        values = desk.registry(SETTINGS_KEY) or {}
        return {name: values.get(name, ("", ""))[1] for name in POSITION_VALUES}

    for label, (x, y) in LOST_PLACES.items():
        lost = f"{x},{y},{x + right - left},{y + bottom - top}"
        # The place is only used at the density it was stored at.
        for name, text in ((POSITION_VALUES[0], lost), (POSITION_VALUES[1], lost), ("PixelsPerInch", "96")):
            desk.set_registry_value(SETTINGS_KEY, name, text)
        found = start_on_screen(f"stored {label}")
        widget.exit_from_icon_menu()
        # Never moved by the user: the place to come back to is still the stored one.
        corners = {name: text.split(",")[:2] for name, text in stored_places().items()}
        checks.equal(corners, {name: [str(x), str(y)] for name in POSITION_VALUES},
                     f"stored {label}: the stored corner after an exit without a move (found at {found[:2]})")

    again = start_on_screen("started again")
    checks.equal(again, found, "the widget's place at the next start")
    # Towards the screen's middle, wherever the widget was put.
    step = (15 if again[0] + again[2] // 2 < SCREEN_WIDTH // 2 else -15,
            12 if again[1] + again[3] // 2 < SCREEN_HEIGHT // 2 else -12)
    moved = widget.drag(skin, step)
    widget.exit_from_icon_menu()
    left, top, width, height = moved
    placed = f"{left},{top},{left + width},{top + height}"
    checks.equal(stored_places(), {name: placed for name in POSITION_VALUES},
                 "the stored place after the user dragged the widget")
    checks.done()


SCENARIOS[never_lost.__name__] = never_lost


# The user's own event, typed in as a user would: a Latin letter beyond ASCII and a Cyrillic one.
EVENT_NAME = "Fête Ж"
# Its item's access key in "Due Date": no holiday's caption has a word starting with F.
EVENT_ITEM_KEY = "f"
EVENT_DAYS_AHEAD, EVENT_HOUR, EVENT_MINUTE = 40, 18, 45
EVENT_VALUES = ("MyEventName", "MyEventDate", "MyEventEveryYear", "MyEvent1_Checked")
DUE_DATE_MARKS = ("ChristmasDecember2420071_Checked", "Christmas1_Checked", "NewYear1_Checked",
                  "ChristmasJanuary71_Checked")
INTERNATIONAL_KEY = r"HKCU\Control Panel\International"
EVENT_DIALOG = "My Event"
# The dialog's size and its name box, in dialog units as the program lays them out.
EVENT_DIALOG_UNITS, NAME_BOX_UNITS = (200, 110), (50, 7, 143, 14)
MONTHS = ("January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December")


def type_text(desk: Desktop, text: str) -> None:
    """Typed with xdotool. A character the keyboard map lacks is typed on a key it maps for the
    moment; typed quickly, Wine was seen to read that key after it was unmapped again."""
    for run in re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]", text):
        desk.xdotool("type", "--delay", "20" if run.isascii() else "150", run)


def event_dialog(desk: Desktop) -> XWindow | None:
    shown = desk.find(name=EVENT_DIALOG, res_class="pinewick.exe")
    return shown[0] if shown else None


def open_event_dialog(desk: Desktop, widget: Widget, skin: Picture, from_icon: bool,
                      item_keys: tuple[str, ...]) -> XWindow:
    """Due Date, then the event's item, from the icon's menu or the widget's own; the pointer then
    rests on the dialog, as keys go to the program whose window is under it."""
    if from_icon:
        widget.open_menu_from_icon()
    else:
        left, top, width, _ = widget.geometry()
        desk.click(left + width // 2, top + skin.height // 2, 3)
        poll(widget.menus, REACTION_TIMEOUT, "the context menu after a right click on the widget")
    widget.choose("u", opens_submenu=True)  # "D&ue Date": "D" is Download's
    widget.choose(*item_keys)
    dialog = poll(lambda: event_dialog(desk), REACTION_TIMEOUT, f'the "{EVENT_DIALOG}" dialog')
    x, y, _, height = desk.geometry(dialog.wid)
    desk.move_pointer(x + 8, y + height - 8)  # a blank corner: no control under it
    return dialog


def close_event_dialog(desk: Desktop, key: str) -> None:
    desk.keys(key)
    poll(lambda: event_dialog(desk) is None, REACTION_TIMEOUT, f"the dialog to close on {key}")


def name_box_picture(desk: Desktop, dialog: XWindow) -> Picture:
    """The name box's inside, read once the focus has left it (no caret, no selection)."""
    picture = desk.window_picture(dialog.wid)
    sx, sy = picture.width / EVENT_DIALOG_UNITS[0], picture.height / EVENT_DIALOG_UNITS[1]
    left, top, box_width, box_height = NAME_BOX_UNITS
    # Inside its border and margin.
    return picture.crop(round(left * sx) + 3, round(top * sy) + 3, round(box_width * sx) - 6,
                        round(box_height * sy) - 6)


def tooltips(desk: Desktop, res_class: str) -> list[XWindow]:
    """Shown tooltips of a program: pop-ups far lower than any menu."""
    return [w for w in desk.find(res_class=res_class, override_redirect=True) if w.height < 60 and w.width > 20]


def hover_tip(desk: Desktop, point: tuple[int, int], res_class: str) -> Picture:
    """The tooltip that shows while the pointer rests at point, once it is drawn and stops changing:
    it may come up unpainted, then grow to its text."""
    desk.move_pointer(*point)
    seen = [None]

    def settled():
        shown = tooltips(desk, res_class)
        try:
            picture = desk.window_picture(shown[0].wid) if shown else None
        except Failure:  # gone in between
            picture = None
        previous, seen[0] = seen[0], picture
        if picture is None or not ink_columns(picture) or previous is None:
            return None
        return picture if (previous.width, previous.rgb) == (picture.width, picture.rgb) else None

    return poll(settled, REACTION_TIMEOUT, f"a tooltip of {res_class}, drawn", 0.2)


def settings(desk: Desktop) -> dict[str, str]:
    """The stored settings, but for the two positions: they follow the window, whose width follows
    the caption's."""
    values = desk.exported_strings(SETTINGS_KEY) or {}
    return {name: text for name, text in values.items() if name not in POSITION_VALUES}


def days_until(moment: datetime, now: datetime) -> int:
    return math.floor((moment - now).total_seconds() / 86400)


def read_caption_days(desk: Desktop, widget: Widget, skin: Picture, moment: datetime, checks: Checks,
                      label: str) -> None:
    """The caption's day count against the one the moment gives at the time of the screenshot."""
    desk.move_pointer(4, SCREEN_HEIGHT - 4)  # off the widget: its tooltip could cover the caption
    poll(lambda: not tooltips(desk, "pinewick.exe"), REACTION_TIMEOUT, "the widget's tooltip to go")
    seen = {}

    def readable():
        seen["before"], seen["geometry"] = datetime.now(), widget.geometry()
        seen["shot"], seen["after"] = desk.screenshot(), datetime.now()
        left, top, width, height = seen["geometry"]
        try:
            return (caption_days(seen["shot"].crop(left, top + skin.height, width, height - skin.height)),)
        except ValueError as error:  # not drawn yet, or not a count
            seen["error"] = error
            return None

    try:
        shown, = poll(readable, REACTION_TIMEOUT, "a caption to read", 0.3)
    except Failure:
        checks.expect(False, f"{label}: the caption cannot be read: {seen.get('error')}")
        return
    finally:
        widget.keep(seen["shot"], seen["geometry"], label)
    expected = {days_until(moment, seen["before"]), days_until(moment, seen["after"])}
    print(f"{label}: the caption shows {shown} days")
    checks.expect(shown in expected, f"{label}: the caption shows {shown} days, expected {sorted(expected)}")


def own_event(desk: Desktop, widget: Widget) -> None:
    """The user's own event, set in its dialog with keys only: stored, counted down to, told in the
    tooltips, reopened as it was, kept over a restart; Escape changes nothing."""
    checks = Checks()
    widget.start()
    widget.wait_for_window()
    poll(desk.tray_icons, START_TIMEOUT, "the program's icon in the notification area")
    # Read while the program runs: with Wine's server up, a reg tool starts in a second, not seven.
    saved = settings(desk)
    if any(name in saved for name in EVENT_VALUES[:3]):
        raise Failure(f"an event is stored before any was set: {saved}")
    skin_name = saved.get("sSkinName", DEFAULT_SKIN)
    skin = widget.skin(skin_name)
    widget.wait_for_skin(skin_name)
    international = desk.registry(INTERNATIONAL_KEY) or {}
    long_date, short_time = (international.get(name, ("", ""))[1] for name in ("sLongDate", "sShortTime"))
    print(f"date format {long_date!r}, time format {short_time!r}")
    last_item = ("Down",) * 4 + ("Return",)  # "My Event..." is the fifth item; the first opens selected

    # Typed in and cancelled: a save afterwards (the hide) stores nothing of it.
    open_event_dialog(desk, widget, skin, False, last_item)
    desk.xdotool("type", "--delay", "40", "Nope")
    close_event_dialog(desk, "Escape")
    widget.toggle_from_icon()
    checks.equal(settings(desk), saved, "the settings after Escape and a save")
    widget.toggle_from_icon()

    day = date.today() + timedelta(days=EVENT_DAYS_AHEAD)
    moment = datetime(day.year, day.month, day.day, EVENT_HOUR, EVENT_MINUTE)
    open_event_dialog(desk, widget, skin, True, last_item)
    type_text(desk, EVENT_NAME)
    desk.keys("Tab", *date_keys(long_date, day), "Tab", *time_keys(short_time, EVENT_HOUR, EVENT_MINUTE),
              "Tab", "space")
    close_event_dialog(desk, "Return")
    stored = dict(saved, MyEventName=EVENT_NAME, MyEventDate=moment.strftime("%Y-%m-%dT%H:%M"),
                  MyEventEveryYear="True", MyEvent1_Checked="True", **{name: "False" for name in DUE_DATE_MARKS})
    try:
        poll(lambda: settings(desk) == stored, REACTION_TIMEOUT, "the event to be stored")
    except Failure:
        found = settings(desk) or {}
        checks.equal({n: found.get(n) for n in stored if found.get(n) != stored[n]},
                     {n: stored[n] for n in stored if found.get(n) != stored[n]}, "the values stored on OK")
    read_caption_days(desk, widget, skin, moment, checks, "event-caption")

    left, top, width, _ = widget.geometry()
    widget_tip = hover_tip(desk, (left + width // 2, top + skin.height // 2), "pinewick.exe")
    tray_days = days_until(moment, datetime.now())
    tray_tip = hover_tip(desk, widget.icon_centre(), "explorer.exe")
    date_text = f"{MONTHS[day.month - 1]} {day.day} {day.year}"

    # Reopened, it holds the event: OK at once stores the same again.
    open_event_dialog(desk, widget, skin, False, last_item)
    close_event_dialog(desk, "Return")
    checks.equal(settings(desk), stored, "the settings after OK on the reopened dialog")

    # The tips' texts, drawn by the name box in the same face, then Escape.
    dialog = open_event_dialog(desk, widget, skin, True, last_item)
    references = {}
    for label, text in (("widget", f"Till {EVENT_NAME} - {date_text}"),
                        ("icon", f"Pinewick: {tray_days} days to {EVENT_NAME}")):
        type_text(desk, text)
        desk.keys("Tab")  # the box gives up the caret and the selection; coming back selects it all
        references[label] = (text, name_box_picture(desk, dialog))
        desk.keys("shift+Tab")
    close_event_dialog(desk, "Escape")
    for label, tip in (("widget", widget_tip), ("icon", tray_tip)):
        text, drawn = references[label]
        tip.save_png(desk.state_dir / "screenshots" / f"event-{label}-tip.png")
        drawn.save_png(desk.state_dir / "screenshots" / f"event-{label}-tip-expected.png")
        tip_ink, text_ink = ink_columns(tip), ink_columns(drawn)
        checks.expect(same_glyphs(tip_ink, text_ink),
                      f"the {label}'s tooltip does not read {text!r} ({len(tip_ink)} columns of ink, "
                      f"{len(text_ink)} in the same text drawn by the dialog)")

    # Exit keeps it, and a new start counts to it again.
    widget.exit_from_icon_menu()
    widget.start()
    widget.wait_for_window()
    poll(desk.tray_icons, START_TIMEOUT, "the program's icon in the notification area")
    checks.equal(settings(desk), stored, "the settings Exit left for the next start")
    read_caption_days(desk, widget, skin, moment, checks, "event-caption-after-restart")
    # The item is known by its caption now: its key is the name's first letter.
    open_event_dialog(desk, widget, skin, True, (EVENT_ITEM_KEY,))
    close_event_dialog(desk, "Escape")
    widget.exit_from_icon_menu()
    checks.equal(settings(desk), stored, "the settings after Escape and Exit")
    checks.done()


SCENARIOS[own_event.__name__] = own_event


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--state", required=True, help="the session directory of harness.py up")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    desk = Desktop(Path(args.state))
    if not desk.record.get("display"):
        print("no desktop session: run harness.py up first", file=sys.stderr)
        return 1
    try:
        SCENARIOS[args.scenario](desk, Widget(desk))
    except Failure as error:
        print(f"FAILED: {error}", file=sys.stderr)
        try:
            path = desk.state_dir / "screenshots" / f"{args.scenario}-failed.png"
            desk.screenshot().save_png(path)
            print(f"the screen at that moment: {path}", file=sys.stderr)
        except Exception:  # the screen may be what failed
            traceback.print_exc()
        return 1
    print(f"{args.scenario}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
