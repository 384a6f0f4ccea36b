"""Which process the CPU measurement reads, on a small /proc of Wine processes."""

import tempfile
import unittest
from pathlib import Path

from proc_cpu import ProcessError, find_program, parse_stat, same_process_running

PREFIX = "/tmp/bench/baseline/wineprefix"
PROGRAM = r"C:\Program Files\Pinewick\pinewick.exe"


def stat_line(pid: int, comm: str, state: str = "S", utime: int = 0, stime: int = 0, start: int = 1000) -> str:
    # Fields 1 to 22 of proc(5), with 0 where the reader does not look.
    rest = [state] + ["0"] * 10 + [str(utime), str(stime)] + ["0"] * 6 + [str(start)] + ["0"] * 30
    return f"{pid} ({comm}) {' '.join(rest)}\n"


class FakeProc:
    def __init__(self, root: Path):
        self.root = root

    def add(self, pid: int, comm: str, argv: list[str], prefix: str | None = PREFIX, **stat) -> None:
        folder = self.root / str(pid)
        folder.mkdir()
        (folder / "stat").write_text(stat_line(pid, comm, **stat))
        (folder / "cmdline").write_bytes(b"".join(a.encode() + b"\0" for a in argv))
        env = ["HOME=/root", "DISPLAY=:5"] + ([f"WINEPREFIX={prefix}"] if prefix else [])
        (folder / "environ").write_bytes(b"".join(e.encode() + b"\0" for e in env))


class ParseStat(unittest.TestCase):
    def test_fields_after_any_name(self):
        cases = [
            ("pinewick.exe", "S", 120, 31, 5000),
            ("a b) (c", "R", 7, 0, 42),  # a name may hold spaces and parentheses
            ("", "Z", 0, 0, 1),
        ]
        for comm, state, utime, stime, start in cases:
            with self.subTest(comm=comm):
                stat = parse_stat(stat_line(77, comm, state, utime, stime, start))
                self.assertEqual((stat.comm, stat.state, stat.cpu_ticks, stat.start_ticks),
                                 (comm, state, utime + stime, start))


class FindProgram(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.proc = Path(self.dir.name)
        self.fake = FakeProc(self.proc)
        (self.proc / "self").mkdir()  # not a pid
        # The rest of a Wine desktop in the same prefix, each a near miss.
        self.fake.add(10, "wineserver", ["/usr/lib/wine/wineserver64"])
        self.fake.add(11, "explorer.exe", [r"C:\windows\system32\explorer.exe", "/desktop"])
        self.fake.add(12, "start.exe", [r"C:\windows\system32\start.exe", "/unix", PROGRAM])
        self.fake.add(13, "wine-run.sh", ["bash", "cmake/wine-run.sh", PROGRAM])
        # Someone else's widget: the same program, another prefix.
        self.fake.add(20, "pinewick.exe", [PROGRAM], prefix="/tmp/other/wineprefix")

    def tearDown(self):
        self.dir.cleanup()

    def test_the_program_itself(self):
        self.fake.add(30, "pinewick.exe", [PROGRAM], utime=5, stime=2, start=4321)
        pid, stat = find_program(Path(PREFIX), "pinewick.exe", self.proc)
        self.assertEqual((pid, stat.cpu_ticks, stat.start_ticks), (30, 7, 4321))

    def test_no_program_yet_or_any_more(self):
        cases = {
            "only Wine's own processes": [],
            "the loader before Wine names the process": [
                (31, "wine64-preloade", ["/usr/bin/wine64-preloader", "/usr/bin/wine64", PROGRAM], {})],
            "a program that ended": [(32, "pinewick.exe", [PROGRAM], {"state": "Z"})],
            "another program in the prefix": [(33, "pinewick.exe", [r"C:\tools\other.exe"], {})],
        }
        for what, processes in cases.items():
            with self.subTest(what):
                for pid, comm, argv, stat in processes:
                    self.fake.add(pid, comm, argv, **stat)
                with self.assertRaisesRegex(ProcessError, "no running pinewick.exe"):
                    find_program(Path(PREFIX), "pinewick.exe", self.proc)

    def test_two_copies_are_an_error(self):
        self.fake.add(40, "pinewick.exe", [PROGRAM])
        self.fake.add(41, "pinewick.exe", [PROGRAM.upper()])
        with self.assertRaisesRegex(ProcessError, r"2 processes .*40, 41"):
            find_program(Path(PREFIX), "pinewick.exe", self.proc)


class SameProcessRunning(unittest.TestCase):
    def test_ended_or_replaced(self):
        cases = [
            ("running", {"state": "S", "start": 500}, True),
            ("a zombie", {"state": "Z", "start": 500}, False),
            ("a later process with the pid", {"state": "S", "start": 900}, False),
            ("gone", None, False),
        ]
        for what, stat, expected in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                if stat is not None:
                    FakeProc(Path(root)).add(50, "pinewick.exe", [PROGRAM], **stat)
                self.assertEqual(same_process_running(50, 500, Path(root)), expected)


if __name__ == "__main__":
    unittest.main()
