"""A throw-away desktop on which the real widget runs under Wine.

One session is a virtual X screen (Xvfb), a notification area that docks
icons by XEmbed (trayer) and a Wine prefix of its own. `up` starts it and
records it in <state>/session.json, so that every scenario, each its own
process, drives the same desktop; `down` ends all of it. Only Debian's
python3 standard library and the X tools are used.

There is deliberately no window manager. Wine then places, activates and
moves its windows itself, as Windows would, and keyboard input reaches the
foreground window whichever Wine window the pointer is over. Under openbox
the X focus stayed on the manager's own window, so menus never saw a key,
and the first click on the docked icon went to the manager.
"""

from __future__ import annotations

import argparse
import fcntl
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import time
import traceback
import zlib
from dataclasses import dataclass, field
from pathlib import Path

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
SOURCE_DIR = Path(__file__).resolve().parents[2]
WINE_RUN = SOURCE_DIR / "cmake" / "wine-run.sh"


class Failure(Exception):
    """What a user would have seen go wrong; the scenario's verdict."""


def poll(probe, timeout: float, what: str, interval: float = 0.1):
    """The first true value of probe() within timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def process_alive(pid: int, name: str | None = None) -> bool:
    """True while pid runs (a zombie counts as ended), and, given a name, is still that program."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
        cmdline = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return False
    if stat[stat.rfind(")") + 2] in "ZX":
        return False
    return name is None or name.lower() in cmdline.lower()


def stop_process(pid: int, name: str, timeout: float = 10.0) -> None:
    """Ends one process we started, identified by pid and checked by name so a reused pid is left alone."""
    if not process_alive(pid, name):
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
            if not process_alive(pid):
                return
            time.sleep(0.05)


# ---------------------------------------------------------------- pictures


@dataclass
class Picture:
    """RGB pixels, rows from the top; optionally alpha."""

    width: int
    height: int
    rgb: bytes
    alpha: bytes | None = None

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        i = 3 * (y * self.width + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def opacity(self, x: int, y: int) -> int:
        return 255 if self.alpha is None else self.alpha[y * self.width + x]

    def crop(self, left: int, top: int, width: int, height: int) -> "Picture":
        left, top = max(left, 0), max(top, 0)
        width, height = min(width, self.width - left), min(height, self.height - top)
        rows = [self.rgb[3 * ((top + y) * self.width + left):3 * ((top + y) * self.width + left + width)]
                for y in range(height)]
        return Picture(width, height, b"".join(rows))

    def save_png(self, path: Path) -> None:
        raw = b"".join(b"\0" + self.rgb[3 * y * self.width:3 * (y + 1) * self.width] for y in range(self.height))

        def chunk(kind: bytes, data: bytes) -> bytes:
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        path.parent.mkdir(parents=True, exist_ok=True)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                         + chunk(b"IEND", b""))


def read_png(path: Path) -> Picture:
    """An 8-bit, non-interlaced PNG (grey, RGB, palette, with or without alpha)."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, palette, trns = 8, b"", b"", b""
    width = height = depth = kind = interlace = 0
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif tag == b"PLTE":
            palette = body
        elif tag == b"tRNS":
            trns = body
        elif tag == b"IDAT":
            idat += body
    if depth != 8 or interlace != 0 or kind not in (0, 2, 3, 4, 6):
        raise ValueError(f"{path}: only 8-bit non-interlaced PNGs are read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind]
    stride = width * channels
    raw = zlib.decompress(idat)
    prior = bytearray(stride)
    rgb, alpha = bytearray(), bytearray()
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prior[i]
            c = prior[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                row[i] = (row[i] + a) & 255
            elif kind_of_filter == 2:
                row[i] = (row[i] + b) & 255
            elif kind_of_filter == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = row
        for x in range(width):
            px = row[x * channels:(x + 1) * channels]
            if kind == 0:
                rgb += bytes((px[0],) * 3); alpha.append(0 if trns[:2] == bytes((0, px[0])) else 255)
            elif kind == 4:
                rgb += bytes((px[0],) * 3); alpha.append(px[1])
            elif kind == 2:
                rgb += px; alpha.append(255)
            elif kind == 6:
                rgb += px[:3]; alpha.append(px[3])
            else:
                rgb += palette[3 * px[0]:3 * px[0] + 3]; alpha.append(trns[px[0]] if px[0] < len(trns) else 255)
    return Picture(width, height, bytes(rgb), bytes(alpha))


def read_xwd(data: bytes) -> Picture:
    """The root window as xwd dumps it: a ZPixmap of 24 or 32 bits per pixel, TrueColor."""
    fields = struct.unpack(">25I", data[:100])
    header_size, fmt, width, height = fields[0], fields[2], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if fmt != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"unexpected xwd image: format {fmt}, {bits_per_pixel} bits per pixel")
    pixels = data[header_size + 12 * ncolors:]
    step = bits_per_pixel // 8
    if step == 4 and byte_order == 0 and tuple(masks) == (0xFF0000, 0xFF00, 0xFF) and bytes_per_line == 4 * width:
        # The usual case (blue, green, red, pad): whole-buffer slices instead of a pixel loop.
        bgrx = pixels[:4 * width * height]
        rgb = bytearray(3 * width * height)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        return Picture(width, height, bytes(rgb))
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    order = "little" if byte_order == 0 else "big"
    rgb = bytearray(3 * width * height)
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        out = 3 * y * width
        for x in range(width):
            value = int.from_bytes(row[x * step:(x + 1) * step], order)
            for c in range(3):
                rgb[out + 3 * x + c] = (value & masks[c]) >> shifts[c]
    return Picture(width, height, bytes(rgb))


# ---------------------------------------------------------------- X windows


@dataclass
class XWindow:
    wid: int
    name: str | None
    res_class: str
    width: int
    height: int
    x: int  # absolute, on the screen
    y: int
    children: list["XWindow"] = field(default_factory=list)

    def descendants(self):
        for child in self.children:
            yield child
            yield from child.descendants()


# One line of `xwininfo -root -tree`: indent, id, title, (instance class), size+relative, +absolute position.
_TREE_LINE = re.compile(
    r'^(\s*)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((.*)\)'
    r'\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$')


class Desktop:
    """The session's screen and Wine prefix, as recorded by `up`."""

    def __init__(self, state_dir: Path):
        self.state_dir = state_dir
        self.record_path = state_dir / "session.json"
        self.record: dict = json.loads(self.record_path.read_text()) if self.record_path.exists() else {}

    # ------------------------------------------------------------ record

    def save(self) -> None:
        self.state_dir.mkdir(parents=True, exist_ok=True)
        self.record_path.write_text(json.dumps(self.record, indent=2))

    @property
    def display(self) -> str:
        return self.record["display"]

    @property
    def prefix(self) -> Path:
        return Path(self.record["prefix"])

    def env(self, **extra: str) -> dict:
        env = dict(os.environ)
        env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        if "display" in self.record:
            env["DISPLAY"] = self.display
        if "prefix" in self.record:
            env["WINEPREFIX"] = str(self.prefix)
        env.update(extra)
        return env

    def run(self, *cmd: str, timeout: float = 60, check: bool = True) -> str:
        done = subprocess.run(cmd, env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, text=True, errors="replace")
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    def log(self, name: str):
        path = self.state_dir / "logs" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        return open(path, "ab")

    def spawn(self, name: str, *cmd: str, env: dict | None = None, program: str | None = None) -> int:
        """A background process that outlives this one; recorded so `down` can end it.

        program: what its command line holds while it runs, to tell it from a later process with its pid."""
        with self.log(f"{name}.log") as out:
            proc = subprocess.Popen(cmd, env=env or self.env(), stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        self.record.setdefault("processes", []).append({"name": name, "pid": proc.pid, "program": program or cmd[0]})
        self.save()
        return proc.pid

    # ------------------------------------------------------------ start and stop

    def start_screen(self) -> None:
        # Xvfb picks a free display number itself and reports it on a pipe.
        read_end, write_end = os.pipe()
        with self.log("Xvfb.log") as out:
            proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                     f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp", "-br"],
                                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        os.close(write_end)
        self.record.setdefault("processes", []).append({"name": "Xvfb", "pid": proc.pid, "program": "Xvfb"})
        self.save()
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                raise Failure("Xvfb did not report its display number (see logs/Xvfb.log)")
            number += chunk
        os.close(read_end)
        self.record["display"] = f":{int(number)}"
        self.save()
        poll(lambda: self.run("xwininfo", "-root", check=False, timeout=10), 30, "the X screen to answer")

    def start_tray(self) -> None:
        self.spawn("trayer", "trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                   "--height", "32", "--transparent", "false", "--SetDockType", "true")
        poll(lambda: self.tray_panel() and self.viewable(self.tray_panel().wid), 30, "trayer's panel")

    def fresh_prefix(self, prefix: Path) -> None:
        """A new prefix, made under the same lock wine-run.sh takes, so nothing else starts in it half-made."""
        self.record["prefix"] = str(prefix)
        self.save()
        prefix.parent.mkdir(parents=True, exist_ok=True)
        with open(f"{prefix}.lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            subprocess.run(["wineserver", "-k"], env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
            shutil.rmtree(prefix, ignore_errors=True)
            # No display: the prefix's first programs must not appear on the scenario's screen.
            env = self.env()
            env.pop("DISPLAY")
            with self.log("wineboot.log") as out:
                subprocess.run(["wineboot", "--init"], env=env, stdout=out, stderr=subprocess.STDOUT,
                               timeout=600, check=True)
                subprocess.run(["wineserver", "-w"], env=env, stdout=out, stderr=subprocess.STDOUT, timeout=600)
            if not (prefix / "system.reg").exists():
                raise Failure(f"wineboot did not make the prefix {prefix} (see logs/wineboot.log)")

    def install(self, stage_dir: Path) -> None:
        """Copies the staged program folder where an installation puts it."""
        if not (stage_dir / "pinewick.exe").is_file():
            raise Failure(f"no staged program at {stage_dir}/pinewick.exe: build the 'stage' target first")
        target = self.prefix / "drive_c" / "Program Files" / "Pinewick"
        shutil.copytree(stage_dir, target, dirs_exist_ok=True)
        self.record["install_dir"] = str(target)
        self.record["exe_windows_path"] = r"C:\Program Files\Pinewick\pinewick.exe"
        self.save()

    def down(self) -> None:
        if "prefix" in self.record and Path(self.record["prefix"]).exists():
            # Ends the Wine processes of this prefix only (the widget and Wine's own desktop process).
            subprocess.run(["wineserver", "-k"], env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        for entry in reversed(self.record.get("processes", [])):
            stop_process(entry["pid"], entry["program"])
        self.record["processes"] = []
        self.save()

    # ------------------------------------------------------------ programs

    def launch(self, windows_path: str, name: str = "pinewick") -> int:
        """Starts a Windows program the way wine-run.sh starts every one here."""
        # Wine shows the Windows path of the program as the process's command line.
        exe_name = windows_path.replace("/", "\\").rsplit("\\", 1)[-1]
        pid = self.spawn(name, str(WINE_RUN), windows_path, program=exe_name)
        self.record["program_pid"] = pid
        self.save()
        return pid

    def ask_to_close(self, exe_name: str) -> None:
        """A close request to every window of the program, as Windows sends at log-off."""
        self.run(str(WINE_RUN), "taskkill", "/im", exe_name, check=False, timeout=120)

    def program_running(self) -> bool:
        pid = self.record.get("program_pid")
        return bool(pid) and process_alive(pid)

    # ------------------------------------------------------------ X queries

    def _settled(self, *cmd: str) -> bytes:
        """The output of an X tool that reads the screen in several requests. It fails when a window
        comes or goes in between (a box closing, a menu, Wine recreating a window); the next try sees
        the screen as it is then."""
        for _ in range(4):
            done = subprocess.run(cmd, env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            if done.returncode == 0:
                return done.stdout
            time.sleep(0.05)
        raise Failure(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.decode(errors='replace').strip()}")

    def tree(self) -> list[XWindow]:
        """The root's children, each with its subtree."""
        roots: list[XWindow] = []
        stack: list[tuple[int, XWindow]] = []
        for line in self._settled("xwininfo", "-root", "-tree").decode(errors="replace").splitlines():
            m = _TREE_LINE.match(line)
            if not m:
                continue
            indent = len(m.group(1))
            names = re.findall(r'"([^"]*)"', m.group(4))
            window = XWindow(int(m.group(2), 16), m.group(3), names[1] if len(names) > 1 else "",
                             int(m.group(5)), int(m.group(6)), int(m.group(7)), int(m.group(8)))
            while stack and stack[-1][0] >= indent:
                stack.pop()
            (stack[-1][1].children if stack else roots).append(window)
            stack.append((indent, window))
        return roots

    def all_windows(self) -> list[XWindow]:
        found = []
        for top in self.tree():
            found.append(top)
            found.extend(top.descendants())
        return found

    def info(self, wid: int) -> dict | None:
        """xwininfo's facts about one window; None once it is gone."""
        done = subprocess.run(["xwininfo", "-id", str(wid)], env=self.env(), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=10)
        if done.returncode != 0:
            return None
        facts = {}
        for line in done.stdout.splitlines():
            key, sep, value = line.strip().partition(":")
            if sep:
                facts[key.strip()] = value.strip()
        return facts

    def viewable(self, wid: int) -> bool:
        facts = self.info(wid)
        return bool(facts) and facts.get("Map State") == "IsViewable"

    def geometry(self, wid: int) -> tuple[int, int, int, int] | None:
        """Left, top, width, height on the screen."""
        facts = self.info(wid)
        if not facts:
            return None
        return (int(facts["Absolute upper-left X"]), int(facts["Absolute upper-left Y"]),
                int(facts["Width"]), int(facts["Height"]))

    def find(self, name: str | None = None, res_class: str | None = None,
             viewable: bool = True, override_redirect: bool | None = None) -> list[XWindow]:
        """Windows anywhere in the tree by title and WM_CLASS class, 1 x 1 placeholders left out."""
        found = []
        for window in self.all_windows():
            if window.width <= 1 and window.height <= 1:
                continue
            if name is not None and window.name != name:
                continue
            if res_class is not None and window.res_class.lower() != res_class.lower():
                continue
            facts = self.info(window.wid) if (viewable or override_redirect is not None) else {}
            if facts is None:
                continue
            if viewable and facts.get("Map State") != "IsViewable":
                continue
            if override_redirect is not None and (facts.get("Override Redirect State") == "yes") != override_redirect:
                continue
            found.append(window)
        return found

    def tray_panel(self) -> XWindow | None:
        for window in self.all_windows():
            if window.name == "panel" and window.res_class.lower() == "trayer":
                return window
        return None

    def tray_icons(self) -> list[XWindow]:
        """The viewable icons docked in the notification area, outermost docked window of each."""
        panel = self.tray_panel()
        if not panel:
            return []
        icons = []
        for child in panel.children:
            if child.width > 1 and child.height > 1 and self.viewable(child.wid):
                icons.append(child)
        return icons

    def screenshot(self) -> Picture:
        return read_xwd(self._settled("xwd", "-root", "-silent"))

    def window_picture(self, wid: int) -> Picture:
        """One opaque window's pixels: for a small one far quicker than the whole screen."""
        return read_xwd(self._settled("xwd", "-id", str(wid), "-silent"))

    # ------------------------------------------------------------ input

    def xdotool(self, *args: str) -> str:
        return self.run("xdotool", *args, timeout=30)

    def pointer(self) -> tuple[int, int]:
        found = dict(line.split("=", 1) for line in self.xdotool("getmouselocation", "--shell").split())
        return int(found["X"]), int(found["Y"])

    def move_pointer(self, x: int, y: int) -> None:
        # xdotool's --sync waits for a motion that never comes when the pointer is there already.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, x: int, y: int, button: int = 1) -> None:
        # Always arrive with a motion: a window mapped under a resting pointer (an icon docked
        # again after a restart) may not know the pointer is there, and lose the click.
        if self.pointer() == (x, y):
            self.move_pointer(x - 1, y)
        self.move_pointer(x, y)
        self.xdotool("click", str(button))

    def keys(self, *names: str) -> None:
        self.xdotool("key", "--delay", "60", *names)

    # ------------------------------------------------------------ registry

    def set_registry_value(self, key: str, name: str, text: str) -> None:
        """Stores a string value through Wine's own reg tool, as a user or an installer would."""
        self.run(str(WINE_RUN), "reg", "add", key, "/v", name, "/d", text, "/f", timeout=120)

    def import_registry(self, keys: dict[str, dict[str, str | int]]) -> None:
        """Several values at once through Wine's reg tool (one Wine start): strings, and numbers as REG_DWORD."""
        roots = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}
        lines = ["REGEDIT4", ""]
        for key, values in keys.items():
            root, _, rest = key.partition("\\")
            lines.append(f"[{roots.get(root, root)}\\{rest}]")
            for name, value in values.items():
                if isinstance(value, int):
                    lines.append(f'"{name}"=dword:{value:08x}')
                else:
                    lines.append(f'"{name}"="' + value.replace("\\", "\\\\").replace('"', '\\"') + '"')
            lines.append("")
        path = self.state_dir / "import.reg"
        path.write_text("\r\n".join(lines) + "\r\n")
        self.run(str(WINE_RUN), "reg", "import", "Z:" + str(path.resolve()).replace("/", "\\"), timeout=120)

    def registry(self, key: str) -> dict[str, tuple[str, str]] | None:
        """The values of one key, name to (type, data), through Wine's own reg tool; None when the key is missing."""
        done = subprocess.run([str(WINE_RUN), "reg", "query", key], env=self.env(), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120, text=True, errors="replace")
        if done.returncode != 0:
            return None
        values: dict[str, tuple[str, str]] = {}
        for line in done.stdout.splitlines():
            line = line.rstrip("\r\n")
            if not line.startswith("    "):
                continue
            parts = line[4:].split("    ", 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        return values

    def exported_strings(self, key: str) -> dict[str, str] | None:
        """The string values of one key as Wine's reg tool exports them; None when the key is missing.

        Unlike a query, whose output passes through the console's code page, an export is UTF-16,
        so text in any script comes back as stored."""
        path = self.state_dir / "export.reg"
        path.unlink(missing_ok=True)
        done = subprocess.run([str(WINE_RUN), "reg", "export", key, "Z:" + str(path.resolve()).replace("/", "\\"),
                               "/y"], env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        if done.returncode != 0 or not path.exists():
            return None
        values: dict[str, str] = {}
        for line in path.read_text(encoding="utf-16").splitlines():
            m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"', line)
            if m:
                name, text = (re.sub(r"\\(.)", r"\1", part) for part in m.groups())
                values[name] = text
        return values


# ---------------------------------------------------------------- command line


def _exit_on_term(signum, frame):
    # SystemExit unwinds through the handlers that end what was started.
    raise SystemExit(128 + signum)


def cmd_up(args) -> int:
    signal.signal(signal.SIGTERM, _exit_on_term)
    if args.stage and not (Path(args.stage) / "pinewick.exe").is_file():
        print(f"no staged program at {args.stage}/pinewick.exe: build the 'stage' target first", file=sys.stderr)
        return 1
    state = Path(args.state)
    old = Desktop(state)
    if old.record:
        old.down()  # a session a crash left behind
    shutil.rmtree(state, ignore_errors=True)
    desk = Desktop(state)
    try:
        desk.start_screen()
        desk.start_tray()
        desk.fresh_prefix(Path(args.prefix))
        if args.stage:
            desk.install(Path(args.stage))
    except BaseException:
        traceback.print_exc()
        desk.down()
        print("desktop not started; everything it had started is ended again", file=sys.stderr)
        return 1
    print(f"desktop up on {desk.display}, prefix {desk.prefix}")
    return 0


def cmd_show(args) -> int:
    """Runs a program on a virtual screen for a while and keeps a picture of the screen."""
    signal.signal(signal.SIGTERM, _exit_on_term)
    state = Path(args.state)
    shutil.rmtree(state, ignore_errors=True)
    desk = Desktop(state)
    status = 0
    try:
        desk.start_screen()
        desk.start_tray()
        desk.record["prefix"] = str(Path(args.prefix).resolve())
        desk.save()
        pid = desk.launch(args.exe)
        title = args.title
        poll(lambda: desk.find(name=title) or not process_alive(pid), 300, f'a window titled "{title}"', 0.25)
        if not desk.find(name=title):
            raise Failure(f"the program ended without showing a window (see {state}/logs)")
        time.sleep(args.seconds)  # let it run and animate; this is the point of the show
        shot = desk.screenshot()
        Path(args.screenshot).parent.mkdir(parents=True, exist_ok=True)
        shot.save_png(Path(args.screenshot))
        # A close request, as Windows sends at log-off, so the program ends the way it would.
        desk.ask_to_close(Path(args.exe.replace("\\", "/")).name)
        try:
            poll(lambda: not process_alive(pid), 30, "the program to end after the close request", 0.25)
        except Failure as error:
            print(f"note: {error}; ending it", file=sys.stderr)
    except Failure as error:
        print(f"show failed: {error}", file=sys.stderr)
        status = 1
    finally:
        desk.down()
    return status


def cmd_down(args) -> int:
    desk = Desktop(Path(args.state))
    if desk.record:
        desk.down()
    print("desktop down")
    return 0


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    up = sub.add_parser("up", help="start the screen, the notification area and a fresh prefix")
    up.add_argument("--state", required=True)
    up.add_argument("--prefix", required=True)
    up.add_argument("--stage", help="staged program folder to install into the prefix")
    up.set_defaults(func=cmd_up)
    show = sub.add_parser("show", help="run a program on a virtual screen for a while, keep a screenshot")
    show.add_argument("--state", required=True)
    show.add_argument("--prefix", required=True)
    show.add_argument("--exe", required=True, help="the program, as a Unix or Windows path")
    show.add_argument("--title", default="Pinewick", help="the title of the window to wait for")
    show.add_argument("--seconds", type=float, default=5)
    show.add_argument("--screenshot", required=True)
    show.set_defaults(func=cmd_show)
    down = sub.add_parser("down", help="end everything the session started")
    down.add_argument("--state", required=True)
    down.set_defaults(func=cmd_down)
    args = parser.parse_args(argv)
    return args.func(args)


if __name__ == "__main__":
    sys.exit(main())
