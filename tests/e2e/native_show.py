"""Runs the native program on the session's display for a while, keeps a
screenshot of the screen, then ends it as a log-out would (SIGTERM), which
saves its settings. Run inside cmake/x-session-run.sh."""

import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

from harness import Failure, poll, read_xwd


def screen_bytes() -> bytes:
    """The screen as a monitor would show it: the server's frame buffer where the session
    keeps it as a file, else what the root window reads back."""
    framebuffer = os.environ.get("PINEWICK_X_FRAMEBUFFER")
    if framebuffer and Path(framebuffer).exists():
        return Path(framebuffer).read_bytes()
    return subprocess.run(["xwd", "-root", "-silent"], check=True, stdout=subprocess.PIPE).stdout


def widget_shown() -> bool:
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pinewick$"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return done.returncode == 0 and bool(done.stdout.strip())


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()
    program = subprocess.Popen([args.exe], stdin=subprocess.DEVNULL)
    try:
        poll(lambda: widget_shown() or program.poll() is not None, 60, "the widget's window", 0.2)
        if program.poll() is not None:
            raise Failure(f"the program ended ({program.returncode}) without showing its window")
        time.sleep(args.seconds)  # let it run and animate; this is the point of the show
        shot = read_xwd(screen_bytes())
        Path(args.screenshot).parent.mkdir(parents=True, exist_ok=True)
        shot.save_png(Path(args.screenshot))
    except Failure as error:
        print(f"show failed: {error}", file=sys.stderr)
        return 1
    finally:
        if program.poll() is None:
            program.terminate()
            try:
                program.wait(30)
            except subprocess.TimeoutExpired:
                program.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
