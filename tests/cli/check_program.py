#!/usr/bin/env python3
"""Runs the built pinewick-countdown as a status bar would: on the widget's
settings (a scratch settings file on Linux, the Wine prefix's registry for the
Windows build), in every format, with its exit codes, and followed for a few
seconds.

    check_program.py --exe PATH [--wine WINE_RUN_SCRIPT]

With --wine the program is the Windows build, run through the script in the
Wine prefix named by WINEPREFIX, whose settings key it rewrites.
"""
import argparse
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile
import time

SETTINGS_KEY = "HKEY_CURRENT_USER\\Software\\Quillmark\\Pinewick\\MainForm"
COUNTING = re.compile(r"^(\d+) days?, (\d\d):(\d\d):(\d\d)$")
NAME = 'Zo\u00eb "x" \\ <&>'

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)


class Program:
    def __init__(self, exe, wine):
        self.exe = exe
        self.wine = wine
        self.env = dict(os.environ)
        self.scratch = tempfile.TemporaryDirectory(prefix="pinewick-countdown-")
        if not wine:
            self.env["XDG_CONFIG_HOME"] = self.scratch.name

    def command(self, args):
        return ([self.wine, self.exe] if self.wine else [self.exe]) + list(args)

    def run(self, *args):
        done = subprocess.run(self.command(args), env=self.env, capture_output=True, timeout=120)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8", "replace")

    def store(self, values):
        """Replaces the widget's settings with these values: text, or int for a DWORD."""
        if self.wine:
            self._store_in_registry(values)
        else:
            self._store_in_file(values)

    def _store_in_file(self, values):
        folder = os.path.join(self.scratch.name, "Quillmark")
        os.makedirs(folder, exist_ok=True)
        lines = ["# Pinewick settings", "[Software\\Quillmark\\Pinewick\\MainForm]"]
        for name, value in values.items():
            if isinstance(value, int):
                lines.append('"%s" = dword %d' % (name, value))
            else:
                lines.append('"%s" = string "%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"')))
        # A damaged line among them is skipped, the rest still counts.
        lines.insert(2, "this line is damaged")
        with open(os.path.join(folder, "Pinewick.conf"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")

    def _store_in_registry(self, values):
        subprocess.run([self.wine, "reg", "delete", SETTINGS_KEY.rsplit("\\", 1)[0], "/f"],
                       env=self.env, capture_output=True, timeout=120)
        lines = ["Windows Registry Editor Version 5.00", "", "[%s]" % SETTINGS_KEY]
        for name, value in values.items():
            if isinstance(value, int):
                lines.append('"%s"=dword:%08x' % (name, value))
            else:
                lines.append('"%s"="%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"')))
        path = os.path.join(self.scratch.name, "settings.reg")
        with open(path, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("utf-16"))
        done = subprocess.run([self.wine, "reg", "import", path], env=self.env, capture_output=True, timeout=120)
        check(done.returncode == 0, "reg import failed: %r" % done.stderr)


def seconds_left(text):
    match = COUNTING.match(text)
    if not match:
        return None
    days, hours, minutes, seconds = map(int, match.groups())
    return ((days * 24 + hours) * 60 + minutes) * 60 + seconds


def pango(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def check_stored_event(program):
    # An hour ago: its day runs for 23 more hours, whatever the time now.
    moment = (datetime.datetime.now() - datetime.timedelta(hours=1)).strftime("%Y-%m-%dT%H:%M")
    program.store({"Christmas1_Checked": "False", "MyEvent1_Checked": "True", "MyEventName": NAME,
                   "MyEventDate": moment, "MyEventEveryYear": "False"})
    code, out, err = program.run("--format", "waybar")
    check(code == 0, "waybar on the due day: exit %d (%s)" % (code, err))
    lines = out.splitlines()
    check(len(lines) == 1, "waybar printed %r" % out)
    status = json.loads(lines[0])
    check(status.get("text") == pango(NAME + "!"), "waybar text %r" % status.get("text"))
    check(status.get("class") == "due-today", "waybar class %r" % status.get("class"))
    check(status.get("tooltip", "").endswith("\n" + pango(NAME) + " today"), "waybar tooltip %r" % status)

    code, out, err = program.run("--format", "i3blocks")
    check(code == 33, "i3blocks on the due day: exit %d, expected 33 (%s)" % (code, err))
    check(out == NAME + "!\ntoday\n#FFD700\n", "i3blocks on the due day printed %r" % out)

    code, out, _ = program.run()
    check((code, out) == (0, NAME + "!\n"), "plain on the due day: exit %d, %r" % (code, out))


def check_odd_settings(program):
    # The event's name of another type: "My Event" cannot be used, so Christmas.
    program.store({"MyEvent1_Checked": "True", "MyEventName": 5, "MyEventDate": "2027-05-03T18:30",
                   "MyEventEveryYear": "False", "NewYear1_Checked": "yes"})
    code, out, err = program.run("--format", "tmux")
    today = datetime.date.today()
    expected = r"#\[bold\]Merry Christmas!#\[nobold\]" if (today.month, today.day) == (12, 25) else \
        r"Christmas \d+d \d\d:\d\d:\d\d"
    check(code == 0 and re.fullmatch(expected + "\n", out), "odd settings: exit %d, %r (%s)" % (code, out, err))


def check_command_line(program):
    code, out, err = program.run("--due", "2001-01-01", "--name", "Old", "--format", "waybar")
    status = json.loads(out)
    check(code == 0 and status == {"text": "Event passed", "alt": "passed", "tooltip": "Old was on January 1 2001",
                                   "class": "passed"}, "a passed --due: exit %d, %r (%s)" % (code, out, err))
    code, out, _ = program.run("--holiday", "new-year", "--format", "i3blocks")
    lines = out.splitlines()
    today = datetime.date.today()
    if (today.month, today.day) == (1, 1):
        check(code == 33 and lines[0] == "Happy New Year!", "New Year's Day: exit %d, %r" % (code, out))
    else:
        check(code == 0 and len(lines) == 2 and seconds_left(lines[0]) is not None and
              re.fullmatch(r"\d+[dhms]", lines[1]), "--holiday new-year: exit %d, %r" % (code, out))

    for args, message in [(["--due", "2027-02-30"], '--due "2027-02-30" is not a date the calendar has'),
                          (["--format", "xml"], 'unknown format "xml"'),
                          (["--holiday", "easter"], 'unknown holiday "easter"')]:
        code, out, err = program.run(*args)
        check(code == 2 and out == "" and message in err, "%s: exit %d, %r, %r" % (args, code, out, err))


def check_follow(program):
    process = subprocess.Popen(program.command(["--follow", "--format", "waybar", "--due", "2999-01-01"]),
                               env=program.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    arrivals = []
    left = []
    try:
        for _ in range(4):
            line = process.stdout.readline()
            if not line:
                break
            arrivals.append(time.monotonic())
            left.append(seconds_left(json.loads(line)["text"]))
        check(len(left) == 4, "--follow printed %d lines" % len(left))
        check(None not in left, "--follow printed texts that do not count down: %r" % left)
        if len(left) == 4 and None not in left:
            check([left[0] - s for s in left] == [0, 1, 2, 3], "--follow seconds left %r, not one a second" % left)
            # Lines two to four come at whole seconds, one after another.
            spread = arrivals[3] - arrivals[1]
            check(1.5 <= spread <= 6, "--follow took %.2f s for two seconds" % spread)
        # The reader goes: the next write fails and the program ends quietly.
        process.stdout.close()
        code = process.wait(timeout=30)
        err = process.stderr.read().decode("utf-8", "replace")
        check(code == 0 and err == "", "--follow after its reader went: exit %d, %r" % (code, err))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def check_linked_without_qt(program):
    done = subprocess.run(["ldd", program.exe], capture_output=True, text=True, timeout=60)
    check(done.returncode == 0 and "libc.so" in done.stdout, "ldd cannot read the program: %r" % done.stderr)
    check("libQt" not in done.stdout, "the program links Qt:\n" + done.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine")
    options = parser.parse_args()
    program = Program(options.exe, options.wine)
    check_stored_event(program)
    check_odd_settings(program)
    check_command_line(program)
    check_follow(program)
    if not options.wine:
        check_linked_without_qt(program)
    print("%d check(s) failed" % len(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
