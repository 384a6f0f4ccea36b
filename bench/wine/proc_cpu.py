"""CPU time of Wine processes, read from /proc.

A Windows program under Wine is a Linux process whose name (comm) Wine sets to
the .exe's file name and whose first argument is the program's Windows path.
Before that, the same pid is `wine` or the preloader; `start.exe` names the
program only among its later arguments. Processes of other prefixes (other
people's tests on the same machine) are told apart by WINEPREFIX in their
environment.
"""

from __future__ import annotations

import os
from dataclasses import dataclass
from pathlib import Path

PROC = Path("/proc")
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
COMM_LENGTH = 15  # the kernel keeps this many characters of a process name


class ProcessError(Exception):
    """The process to measure is not there, or not only one is."""


@dataclass(frozen=True)
class Stat:
    comm: str
    state: str
    cpu_ticks: int  # utime + stime: every thread's, those that ended included
    start_ticks: int  # since boot; tells a process from a later one with its pid


def parse_stat(text: str) -> Stat:
    # The name is in parentheses and may hold spaces and ")" itself: the fields resume after the last ")".
    open_at, close_at = text.index("("), text.rindex(")")
    fields = text[close_at + 2:].split()
    # fields[0] is field 3 of proc(5): state; utime, stime and starttime are fields 14, 15 and 22.
    return Stat(comm=text[open_at + 1:close_at], state=fields[0], cpu_ticks=int(fields[11]) + int(fields[12]),
                start_ticks=int(fields[19]))


def read_stat(pid: int, proc: Path = PROC) -> Stat | None:
    try:
        return parse_stat((proc / str(pid) / "stat").read_text())
    except (OSError, ValueError, IndexError):
        return None


def same_process_running(pid: int, start_ticks: int, proc: Path = PROC) -> bool:
    """True while pid is the process first seen with start_ticks and has not ended (a zombie has)."""
    stat = read_stat(pid, proc)
    return stat is not None and stat.start_ticks == start_ticks and stat.state not in "ZXx"


def windows_file_name(path: str) -> str:
    return path.replace("/", "\\").rsplit("\\", 1)[-1]


def _environment(pid_dir: Path) -> dict[str, str]:
    entries = (pid_dir / "environ").read_bytes().split(b"\0")
    return dict(e.decode(errors="replace").partition("=")[::2] for e in entries if b"=" in e)


def _same_path(a: str, b: Path) -> bool:
    return bool(a) and os.path.realpath(a) == os.path.realpath(b)


def wine_processes(prefix: Path, comm: str | None = None, proc: Path = PROC) -> list[tuple[int, Stat, list[str]]]:
    """Running processes of one Wine prefix: pid, stat and argument list; optionally only those named comm."""
    found = []
    for pid_dir in proc.iterdir():
        if not pid_dir.name.isdigit():
            continue
        try:
            if not _same_path(_environment(pid_dir).get("WINEPREFIX", ""), prefix):
                continue
            argv = [a.decode(errors="replace") for a in (pid_dir / "cmdline").read_bytes().split(b"\0") if a]
        except OSError:
            continue  # ended meanwhile, or not ours to read
        stat = read_stat(int(pid_dir.name), proc)
        if stat is None or stat.state in "ZXx":
            continue
        if comm is not None and stat.comm.lower() != comm[:COMM_LENGTH].lower():
            continue
        found.append((int(pid_dir.name), stat, argv))
    return sorted(found)


def find_program(prefix: Path, exe_name: str, proc: Path = PROC) -> tuple[int, Stat]:
    """The one running process of exe_name in the prefix, the program itself."""
    matches = [(pid, stat) for pid, stat, argv in wine_processes(prefix, exe_name, proc)
               if argv and windows_file_name(argv[0].strip()).lower() == exe_name.lower()]
    if not matches:
        raise ProcessError(f"no running {exe_name} in the Wine prefix {prefix}")
    if len(matches) > 1:
        raise ProcessError(f"{len(matches)} processes of {exe_name} in {prefix} (pids "
                           f"{', '.join(str(pid) for pid, _ in matches)}), expected one")
    return matches[0]
