"""The native Linux widget end to end: the installed tree on a virtual screen
with openbox and trayer (run inside cmake/x-session-run.sh --tray), driven with
real pointer and key events by xdotool, its settings read from its file.

First start, tray toggles, the menu, a drag, Exit and the saved values, a
second start where it was left, a second copy while it runs, a skin choice,
and a skin file that is not a PNG."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from harness import Failure, poll, read_xwd
from native_show import screen_bytes

TIMEOUT = 20
DESKTOP_HEX = "#e8eef4"
DESKTOP = (0xE8, 0xEE, 0xF4)


def run(*cmd: str, check: bool = True) -> str:
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(cmd)} failed: {done.stderr.strip()}")
    return done.stdout


def xdotool(*args: str) -> str:
    return run("xdotool", *args)


def windows(name: str) -> list[int]:
    out = run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
    return [int(w) for w in out.split()]


def geometry(wid: int) -> tuple[int, int, int, int]:
    facts = dict(re.findall(r"^(\w+)=(\d+)$", xdotool("getwindowgeometry", "--shell", str(wid)), re.M))
    return int(facts["X"]), int(facts["Y"]), int(facts["WIDTH"]), int(facts["HEIGHT"])


class Widget:
    def __init__(self, exe: str, home: Path):
        self.exe = exe
        self.home = home
        self.process: subprocess.Popen | None = None
        self.env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_DATA_HOME=str(home / ".local/share"), XDG_RUNTIME_DIR=str(home / "run"))
        (home / "run").mkdir(mode=0o700, parents=True, exist_ok=True)
        self.log = open(home / "program.log", "ab")

    def start(self) -> subprocess.Popen:
        process = subprocess.Popen([self.exe], env=self.env, stdin=subprocess.DEVNULL, stdout=self.log,
                                   stderr=subprocess.STDOUT)
        if self.process is None or self.process.poll() is not None:
            self.process = process
        return process

    def window(self) -> int | None:
        # The widget is the program's one window titled "Pinewick" taller than a tray icon.
        found = [w for w in windows("^Pinewick$") if geometry(w)[3] > 40]
        return found[0] if found else None

    def wait_for_window(self) -> int:
        return poll(self.window, TIMEOUT, "the widget's window")

    def icon(self) -> tuple[int, int]:
        panel = [int(w) for w in run("xdotool", "search", "--name", "^panel$", check=False).split()]
        if not panel:
            raise Failure("no trayer panel")
        x, y, w, h = geometry(panel[0])
        if w < 20:
            raise Failure("nothing docked in the tray")
        return x + w // 2, y + h // 2

    def click_icon(self, button: str = "1") -> None:
        x, y = poll(lambda: self.icon(), TIMEOUT, "the icon in the tray")
        xdotool("mousemove", str(x), str(y), "click", button)

    def menus(self) -> list[int]:
        # Popup menus are override-redirect windows of the program with no title.
        out = run("xwininfo", "-root", "-children")
        return [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+) \"Pinewick\": \(\"pinewick\" \"Pinewick\"\)\s+(\d+)x(\d+)", out, re.M)
                if int(m.group(3)) > 100 and int(m.group(2)) > 60 and self.viewable(int(m.group(1), 16))
                and int(m.group(1), 16) != (self.window() or 0)]

    @staticmethod
    def viewable(wid: int) -> bool:
        return "IsViewable" in run("xwininfo", "-id", str(wid), check=False)

    def settings(self) -> dict[str, str]:
        path = self.home / ".config/Quillmark/Pinewick.conf"
        if not path.exists():
            return {}
        return dict(re.findall(r'^"([^"]+)" = string "([^"]*)"$', path.read_text(), re.M))

    def exit_from_icon_menu(self) -> None:
        self.click_icon("3")
        time.sleep(0.5)
        xdotool("key", "--delay", "80", "x")  # "E&xit"
        poll(lambda: self.process.poll() is not None, TIMEOUT, "the program to end after Exit")


class Checks:
    def __init__(self):
        self.failures: list[str] = []

    def expect(self, condition: bool, message: str) -> None:
        if not condition:
            print(f"FAILED: {message}")
            self.failures.append(message)


def painted_pixels(wid: int) -> int:
    x, y, w, h = geometry(wid)
    shot = read_xwd(screen_bytes())
    return sum(1 for j in range(y, y + h, 4) for i in range(x, x + w, 4) if shot.pixel(i, j) != DESKTOP)




def scenarios(widget: Widget, checks: Checks) -> None:
    # First start: the widget, its picture, the icon; the light desktop shows around the
    # picture (no compositor here, so the window is cut to its shape, not a black box).
    run("xsetroot", "-solid", DESKTOP_HEX)
    widget.start()
    wid = widget.wait_for_window()
    poll(lambda: widget.icon(), TIMEOUT, "the icon docked in the tray")
    checks.expect(poll(lambda: painted_pixels(wid) > 500, TIMEOUT, "the skin on the screen"), "no skin painted")
    x, y, w, h = geometry(wid)
    shot = read_xwd(screen_bytes())
    corners = [shot.pixel(i, j) for i, j in ((x + 1, y + 1), (x + w - 2, y + 1), (x + 1, y + h // 2))]
    checks.expect(all(c == DESKTOP for c in corners), f"the widget's clear corners show {corners}, not the desktop")
    print(f"first start: widget at {geometry(wid)}")

    # The icon hides and shows it.
    widget.click_icon()
    poll(lambda: widget.window() is None, TIMEOUT, "the widget to hide on a click on the icon")
    widget.click_icon()
    wid = widget.wait_for_window()

    # The widget's own menu, closed with Escape.
    x, y, w, h = geometry(wid)
    xdotool("mousemove", str(x + w // 2), str(y + h // 3), "click", "3")
    poll(widget.menus, TIMEOUT, "the context menu after a right click on the widget")
    xdotool("key", "Escape")
    poll(lambda: not widget.menus(), TIMEOUT, "the menu to close on Escape")
    checks.expect(widget.window() is not None, "closing the menu hid the widget")

    # A drag through the window manager. Its move starts from where the pointer is when the
    # manager takes over, a motion or two after the press: nudges until the widget follows,
    # then the travel it must follow exactly.
    start = geometry(wid)
    xdotool("mousemove", str(x + w // 2), str(y + h // 3), "mousedown", "1")

    def follows() -> bool:
        xdotool("mousemove_relative", "--sync", "--", "-1", "1")
        return geometry(wid)[:2] != start[:2]

    poll(follows, TIMEOUT, "the widget to follow the pointer with the button down", 0.2)
    time.sleep(0.3)
    rest = geometry(wid)
    for _ in range(8):
        xdotool("mousemove_relative", "--sync", "--", "-15", "10")
        time.sleep(0.05)
    xdotool("mouseup", "1")
    time.sleep(0.5)
    moved = geometry(wid)
    checks.expect(moved[:2] == (rest[0] - 120, rest[1] + 80),
                  f"dragged by (-120, 80) from {rest[:2]}, the widget is at {moved[:2]}")

    # Exit saves where it was, and the start-up entry is there.
    widget.exit_from_icon_menu()
    values = widget.settings()
    left, top, width, height = moved
    checks.expect(values.get("NormPos") == f"{left},{top},{left + width},{top + height}",
                  f"stored place {values.get('NormPos')} for a widget at {moved}")
    checks.expect(values.get("sSkinName") == "snow", f"stored skin {values.get('sSkinName')}")
    entry = widget.home / ".config/autostart/pinewick.desktop"
    checks.expect(entry.exists() and f'Exec="{widget.exe}"' in entry.read_text(), "no autostart entry")

    # A second start comes back where it was left; a second copy ends by itself.
    widget.start()
    wid = widget.wait_for_window()
    checks.expect(geometry(wid)[:2] == moved[:2], f"restarted at {geometry(wid)[:2]}, left at {moved[:2]}")
    second = widget.start()
    try:
        second.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        second.kill()
        checks.expect(False, "a second copy did not end by itself")
    checks.expect(second.returncode == 0, f"the second copy ended with {second.returncode}")
    checks.expect(len([w for w in windows("^Pinewick$") if geometry(w)[3] > 40]) == 1, "not one widget")

    # A skin of the user's own that is not a PNG: reported, and the widget goes on.
    skins = widget.home / ".local/share/pinewick/skins"
    skins.mkdir(parents=True, exist_ok=True)
    (skins / "aaa-broken.png").write_bytes(b"this is not a picture")
    widget.click_icon("3")
    time.sleep(0.5)
    xdotool("key", "--delay", "100", "k", "Return")  # "S&kins", its first item: the broken one sorts first
    box = poll(lambda: [w for w in windows("^Pinewick$") if w != wid and geometry(w)[3] > 40], TIMEOUT,
               "a message box about the broken skin")
    xdotool("key", "Return")
    poll(lambda: widget.process.poll() is None and not [w for w in windows("^Pinewick$") if w in box], TIMEOUT,
         "the box to close")
    checks.expect(widget.window() is not None, "the widget went away after the broken skin")
    # A good skin again. The menu lists the user's skins first, then the shipped ones, each
    # folder in the order the file system lists it.
    shipped = Path(widget.exe).resolve().parent.parent / "share/pinewick/skins"
    names = []
    for folder in (skins, shipped):
        for entry in os.listdir(folder):
            name = entry[:-4]
            if entry.lower().endswith(".png") and "@" not in name and name not in names:
                names.append(name)
    widget.click_icon("3")
    time.sleep(0.5)
    xdotool("key", "--delay", "100", "k", *(["Down"] * names.index("snow")), "Return")
    time.sleep(0.5)
    widget.exit_from_icon_menu()
    checks.expect(widget.settings().get("sSkinName") == "snow", f"stored skin {widget.settings().get('sSkinName')}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--keep", help="a folder for the session's home and logs when something fails")
    args = parser.parse_args()
    home = Path(tempfile.mkdtemp(prefix="pinewick-e2e-"))
    widget = Widget(args.exe, home)
    checks = Checks()
    try:
        scenarios(widget, checks)
    except Failure as error:
        checks.expect(False, str(error))
    finally:
        if widget.process is not None and widget.process.poll() is None:
            widget.process.terminate()
            widget.process.wait(30)
        if checks.failures and args.keep:
            shutil.rmtree(args.keep, ignore_errors=True)
            shutil.copytree(home, args.keep, ignore_dangling_symlinks=True, ignore=shutil.ignore_patterns("run"))
        shutil.rmtree(home, ignore_errors=True)
    print("e2e: " + ("PASSED" if not checks.failures else f"{len(checks.failures)} FAILED"))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
