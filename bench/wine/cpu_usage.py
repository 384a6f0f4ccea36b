"""The CPU the running widget takes under Wine: a baseline program folder against a candidate.

For each mode (stars on, stars off, hidden) and each folder: a virtual screen
with a notification area, the folder installed in a Wine prefix of its own
(made once per folder), the mode's settings written to the registry, the
program started and left to settle, then the CPU time (user + system) of the
pinewick.exe process over the sample divided by the sample's wall time, in
percent of one core. Baseline and candidate take turns within each mode, in
alternating order, so a drift in the machine's load hits both.
"""

from __future__ import annotations

import argparse
import contextlib
import fcntl
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import asdict, dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE_DIR = HERE.parents[1]
sys.path.insert(0, str(SOURCE_DIR / "tests" / "e2e"))

from harness import SCREEN_HEIGHT, Desktop, Failure, Picture, poll  # noqa: E402
from proc_cpu import TICKS_PER_SECOND, ProcessError, find_program, read_stat, same_process_running  # noqa: E402
from proc_cpu import wine_processes  # noqa: E402
from scenarios import DEFAULT_SKIN, SETTINGS_KEY, START_TIMEOUT, Widget  # noqa: E402

EXE_NAME = "pinewick.exe"
# One measurement at a time on the machine: two would load it for each other.
MACHINE_LOCK = Path("/tmp/pinewick-wine-cpu.lock")
ALIVE_CHECK_SECONDS = 10
HIDE_ATTEMPTS = 3


@dataclass(frozen=True)
class Mode:
    name: str
    stars: bool
    shown: bool
    goal: float  # percent of one core the candidate may take


MODES = (Mode("stars-on", True, True, 1.0), Mode("stars-off", False, True, 0.4), Mode("hidden", True, False, 0.2))


@dataclass
class Sample:
    folder: str
    mode: str
    percent: float | None = None
    ticks: int = 0
    seconds: float = 0.0
    pid: int = 0
    how: str = ""
    others: dict[str, float] = field(default_factory=dict)  # the rest of the desktop, same window of time
    load: tuple[float, float] = (0.0, 0.0)  # the machine's 1-minute load average at start and end
    error: str = ""


def mode_settings(mode: Mode) -> dict[str, str]:
    return {
        "ShowRandomStars1_Checked": str(mode.stars),
        "Visible": "1" if mode.shown else "0",
        # No chime: one that fell inside a sample would weigh on that run alone.
        "EveryHour1_Checked": "False",
        "EveryHalfHour1_Checked": "False",
        "Never1_Checked": "True",
    }


def store_settings(desk: Desktop, mode: Mode) -> None:
    """The mode's values on a key emptied of the previous run's, read back to be sure they are what starts."""
    desk.run(str(SOURCE_DIR / "cmake" / "wine-run.sh"), "reg", "delete", SETTINGS_KEY, "/f", timeout=120,
             check=False)
    values = mode_settings(mode)
    lines = ["Windows Registry Editor Version 5.00", "",
             "[" + SETTINGS_KEY.replace("HKCU", "HKEY_CURRENT_USER", 1) + "]"]
    lines += [f'"{name}"="{text}"' for name, text in values.items()]
    reg_file = desk.prefix / "drive_c" / "pinewick-cpu-settings.reg"
    reg_file.write_text("\r\n".join(lines) + "\r\n", encoding="utf-16")
    desk.run(str(SOURCE_DIR / "cmake" / "wine-run.sh"), "reg", "import", r"C:\pinewick-cpu-settings.reg",
             timeout=120)
    stored = {name: data for name, (_, data) in (desk.registry(SETTINGS_KEY) or {}).items()}
    if stored != values:
        raise Failure(f"the settings in {SETTINGS_KEY} are {stored}, expected {values}")


def changing_skin_pixels(desk: Desktop, widget: Widget, shots: int = 8, gap: float = 0.25) -> int:
    """How many of the skin's opaque pixels change on the screen over a couple of seconds: twinkling
    stars change some, a still picture none. Transparent ones show the desktop and are left out."""
    skin = widget.skin(DEFAULT_SKIN)
    geometry = widget.geometry()
    left, top = widget.skin_left(geometry, skin), geometry[1]

    def skin_rows(shot: Picture) -> list[bytes]:
        return [shot.rgb[3 * ((top + y) * shot.width + left):3 * ((top + y) * shot.width + left + skin.width)]
                for y in range(skin.height)]

    first = skin_rows(desk.screenshot())
    changed: set[tuple[int, int]] = set()
    for _ in range(shots):
        time.sleep(gap)
        rows = skin_rows(desk.screenshot())
        for y, (a, b) in enumerate(zip(first, rows)):
            if a == b:
                continue
            changed.update((x, y) for x in range(skin.width)
                           if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3] and skin.opacity(x, y) == 255)
    return len(changed)


def check_mode_holds(desk: Desktop, widget: Widget, mode: Mode) -> int:
    """What a user would see in this mode: the widget drawn, with or without twinkling stars, or only its icon.
    Returns how many of the skin's pixels changed in two seconds."""
    if len(desk.tray_icons()) != 1:
        raise Failure(f"{len(desk.tray_icons())} icons in the notification area, expected the program's one")
    if not mode.shown:
        if widget.window() is not None:
            raise Failure("the widget is on the screen in the hidden mode")
        return 0
    with contextlib.redirect_stdout(io.StringIO()):  # its progress line is for the e2e log
        widget.wait_for_skin(DEFAULT_SKIN)
    changing = changing_skin_pixels(desk, widget)
    if mode.stars and changing == 0:
        raise Failure("no star twinkled over the skin in two seconds with the stars on")
    if not mode.stars and changing:
        raise Failure(f"{changing} pixels of the skin changed with the stars off")
    return changing


def bring_into_mode(desk: Desktop, widget: Widget, mode: Mode) -> str:
    """Waits for the started program to show itself as the mode wants; returns how it got there."""
    poll(lambda: desk.tray_icons() or not desk.program_running(), START_TIMEOUT,
         "the program's icon in the notification area", 0.25)
    if not desk.program_running():
        raise Failure(f"the program ended at its start (see {desk.state_dir}/logs/pinewick.log)")
    if mode.shown:
        widget.wait_for_window()
        return "shown"
    try:
        poll(widget.window, 5, "the widget's window", 0.25)
    except Failure:
        return "started hidden"
    # A build that shows itself at every start is hidden the way a user would: a click on its icon.
    for attempt in range(1, HIDE_ATTEMPTS + 1):
        try:
            widget.toggle_from_icon()
            break
        except Failure:
            # A click can be lost while trayer still embeds a fresh icon.
            if attempt == HIDE_ATTEMPTS or widget.window() is None:
                raise
    return "hidden by a click on its icon"


def cpu_of_others(desk: Desktop, prefix: Path, program_pid: int) -> dict[tuple[str, int, int], int]:
    """The desktop's other processes (Wine's own of the prefix, the X server): (name, pid, start) to cpu ticks."""
    others = {(stat.comm, pid, stat.start_ticks): stat.cpu_ticks
              for pid, stat, _ in wine_processes(prefix) if pid != program_pid}
    xvfb = next((p["pid"] for p in desk.record.get("processes", []) if p["name"] == "Xvfb"), None)
    if xvfb and (stat := read_stat(xvfb)):
        others[("Xvfb", xvfb, stat.start_ticks)] = stat.cpu_ticks
    return others


def others_percent(before: dict, after: dict, seconds: float) -> dict[str, float]:
    """Percent of one core by process name, of the processes there at both ends."""
    by_name: dict[str, float] = {}
    for key, ticks in before.items():
        if key in after:
            by_name[key[0]] = by_name.get(key[0], 0.0) + 100.0 * (after[key] - ticks) / TICKS_PER_SECOND / seconds
    return by_name


def measure(sample: Sample, folder: Path, mode: Mode, prefix: Path, fresh: bool, state: Path, args) -> None:
    leftover = Desktop(state)
    if leftover.record:
        leftover.down()  # of a run that was killed outright
    shutil.rmtree(state, ignore_errors=True)
    desk = Desktop(state)
    try:
        desk.start_screen()
        desk.start_tray()
        if fresh:
            print(f"  making the Wine prefix {prefix}", flush=True)
            desk.fresh_prefix(prefix)
        else:
            desk.record["prefix"] = str(prefix)
            desk.save()
        desk.install(folder)
        store_settings(desk, mode)
        widget = Widget(desk)
        load_before = os.getloadavg()[0]
        desk.launch(desk.record["exe_windows_path"])
        desk.move_pointer(0, SCREEN_HEIGHT - 1)  # off the widget and its icon: no hover, no tooltip
        sample.how = bring_into_mode(desk, widget, mode)
        desk.move_pointer(0, SCREEN_HEIGHT - 1)
        pid, first = find_program(prefix, EXE_NAME)
        sample.pid = pid
        time.sleep(args.settle)
        changing = check_mode_holds(desk, widget, mode)
        if mode.shown:
            sample.how += f", {changing} skin pixels changed in 2 s"

        before, others_before = read_stat(pid), cpu_of_others(desk, prefix, pid)
        started = time.monotonic()
        if before is None or before.start_ticks != first.start_ticks:
            raise Failure(f"{EXE_NAME} (pid {pid}) ended while it settled")
        end = started + args.minutes * 60
        while (now := time.monotonic()) < end:
            time.sleep(min(ALIVE_CHECK_SECONDS, end - now))
            if not same_process_running(pid, first.start_ticks):
                raise Failure(f"{EXE_NAME} (pid {pid}) ended {time.monotonic() - started:.0f} s into the sample")
        after, others_after = read_stat(pid), cpu_of_others(desk, prefix, pid)
        seconds = time.monotonic() - started
        if after is None or not same_process_running(pid, first.start_ticks):
            raise Failure(f"{EXE_NAME} (pid {pid}) ended at the end of the sample")
        check_mode_holds(desk, widget, mode)

        sample.ticks = after.cpu_ticks - before.cpu_ticks
        sample.seconds = seconds
        sample.percent = 100.0 * sample.ticks / TICKS_PER_SECOND / seconds
        sample.others = others_percent(others_before, others_after, seconds)
        sample.load = (load_before, os.getloadavg()[0])
    finally:
        # Ctrl-C again must not leave half of the desktop running.
        previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
        try:
            desk.down()
        finally:
            signal.signal(signal.SIGINT, previous)


def describe(sample: Sample) -> str:
    if sample.percent is None:
        return f"FAILED: {sample.error}"
    others = ", ".join(f"{name} {value:.2f} %" for name, value in sorted(sample.others.items()) if value)
    return (f"{EXE_NAME} (pid {sample.pid}, {sample.how}) {sample.percent:.3f} % of one core: "
            f"{sample.ticks} ticks in {sample.seconds:.1f} s; besides it {others or 'nothing busy'}; "
            f"load {sample.load[0]:.2f} -> {sample.load[1]:.2f}")


def table(modes: list[Mode], samples: dict[tuple[str, str], Sample]) -> str:
    def cell(value: float | None) -> str:
        return "failed" if value is None else f"{value:.3f}"

    header = ("mode", "baseline %", "candidate %", "candidate/baseline", "goal (candidate)")
    rows = [header]
    for mode in modes:
        base, cand = samples[("baseline", mode.name)].percent, samples[("candidate", mode.name)].percent
        if base is None or cand is None:
            ratio = "-"
        elif base == 0:
            ratio = "- (baseline 0)"
        else:
            ratio = f"{cand / base:.3f}"
        verdict = "" if cand is None else (": met" if cand <= mode.goal else ": not met")
        rows.append((mode.name, cell(base), cell(cand), ratio, f"at most {mode.goal:.1f} %{verdict}"))
    widths = [max(len(row[i]) for row in rows) for i in range(len(header))]
    return "\n".join("  ".join(text.ljust(width) for text, width in zip(row, widths)).rstrip() for row in rows)


def program_folder(text: str) -> Path:
    folder = Path(text).resolve()
    if not (folder / EXE_NAME).is_file():
        raise argparse.ArgumentTypeError(f"{text} holds no {EXE_NAME}: give a staged program folder "
                                         f"(build/windows/stage/Pinewick after building the target 'stage')")
    return folder


def positive(text: str) -> float:
    value = float(text)
    if not value > 0:
        raise argparse.ArgumentTypeError(f"{text} is not a positive number")
    return value


def not_negative(text: str) -> float:
    value = float(text)
    if not value >= 0:
        raise argparse.ArgumentTypeError(f"{text} is not a number of seconds")
    return value


def mode_list(text: str) -> list[Mode]:
    by_name = {mode.name: mode for mode in MODES}
    names = [name.strip() for name in text.split(",") if name.strip()]
    unknown = [name for name in names if name not in by_name]
    if unknown or not names:
        raise argparse.ArgumentTypeError(f"unknown mode(s) {', '.join(unknown) or repr(text)}; "
                                         f"the modes are {', '.join(by_name)}")
    return [by_name[name] for name in names]


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="bench/wine/cpu_usage.sh", description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 1)[1],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--minutes", type=positive, default=2.0, help="length of each sample (default 2)")
    parser.add_argument("--settle", type=not_negative, default=30.0,
                        help="seconds between the start and the sample (default 30)")
    parser.add_argument("--modes", type=mode_list, default=list(MODES),
                        help="comma-separated subset of " + ", ".join(m.name for m in MODES))
    parser.add_argument("--work", type=Path, default=SOURCE_DIR / "build" / "wine-cpu",
                        help="prefixes, logs and results.json (default build/wine-cpu of this checkout)")
    parser.add_argument("baseline", type=program_folder, help="today's staged program folder")
    parser.add_argument("candidate", type=program_folder, help="the staged program folder to compare")
    args = parser.parse_args(argv)

    def exit_on_signal(signum, frame):
        raise SystemExit(128 + signum)  # unwinds through the clean-ups

    for signum in (signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(signum) != signal.SIG_IGN:  # under nohup a hang-up stays ignored
            signal.signal(signum, exit_on_signal)

    work = args.work.resolve()
    work.mkdir(parents=True, exist_ok=True)
    lock = open(MACHINE_LOCK, "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        print(f"another CPU measurement runs on this machine (it holds {MACHINE_LOCK})", file=sys.stderr)
        return 1

    folders = {"baseline": args.baseline, "candidate": args.candidate}
    wine = subprocess.run(["wine", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          check=False).stdout.strip()
    print(f"{wine}; {args.minutes:g} min per sample after {args.settle:g} s to settle; work in {work}")
    for label, folder in folders.items():
        print(f"{label}: {folder}")
    samples: dict[tuple[str, str], Sample] = {}
    prefixes_made: set[str] = set()  # one fresh prefix per folder and run, shared by its modes
    runs = [(label, mode) for i, mode in enumerate(args.modes)
            for label in (("baseline", "candidate") if i % 2 == 0 else ("candidate", "baseline"))]
    for number, (label, mode) in enumerate(runs, 1):
        print(f"[{number}/{len(runs)}] {mode.name}, {label}", flush=True)
        sample = samples[(label, mode.name)] = Sample(folder=str(folders[label]), mode=mode.name)
        try:
            fresh = label not in prefixes_made
            prefixes_made.add(label)
            measure(sample, folders[label], mode, work / label / "wineprefix", fresh, work / label / mode.name, args)
        except (Failure, ProcessError, subprocess.SubprocessError) as error:
            sample.percent, sample.error = None, str(error)
        except (KeyboardInterrupt, SystemExit) as stop:
            print("interrupted; the screen, the notification area and Wine of that run are ended", flush=True)
            return stop.code if isinstance(stop, SystemExit) else 130
        print(f"  {describe(sample)}", flush=True)

    print()
    print(table(args.modes, samples))
    (work / "results.json").write_text(json.dumps([asdict(s) for s in samples.values()], indent=2))
    return 0 if all(s.percent is not None for s in samples.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
