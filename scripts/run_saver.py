"""Runs vu.scr /s under Wine, or the native pikora, on the user's display or on a private virtual
one."""

import argparse
import os
import subprocess
import sys
import time
from datetime import datetime
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--saver", required=True)
    parser.add_argument("--prefix", default=None,
                        help="the Wine prefix; without it the saver is a native program")
    parser.add_argument("--wallpaper", default=None,
                        help="a picture shown as the virtual display's desktop")
    parser.add_argument("--seconds", type=float, default=None,
                        help="how long to run (default: 30 on a virtual display, "
                             "until a key ends the saver on a real one)")
    parser.add_argument("--shots", default=None, help="folder for the screenshots")
    parser.add_argument("--interval", type=float, default=5.0,
                        help="seconds between screenshots on a virtual display")
    parser.add_argument("--virtual", action="store_true",
                        help="use a private virtual display even when $DISPLAY is set")
    options = parser.parse_args()

    display = None if options.virtual else os.environ.get("DISPLAY") or None
    seconds = options.seconds
    shots = None
    if display is None:
        seconds = 30.0 if seconds is None else seconds
        stamp = datetime.now().strftime("%Y%m%d-%H%M%S")
        shots = Path(options.shots or f"screenshots/run-{stamp}").resolve()
        print(f"Screenshots go to {shots}", flush=True)

    session = (harness.WineSession(options.prefix, artifacts=shots, display=display)
               if options.prefix else harness.XSession(artifacts=shots, display=display))
    with session:
        if display is None and options.wallpaper:
            # A desktop to capture: a virtual display is otherwise one flat colour.
            session.show_wallpaper(Path(options.wallpaper).resolve())
            if shots is not None:
                session.screenshot("desktop")
        if options.prefix:
            saver = session.start(Path(options.saver).resolve(), "/s")
        else:
            saver = subprocess.Popen([str(Path(options.saver).resolve())], env=session.env())
        started = time.monotonic()
        taken = 0
        try:
            while saver.poll() is None:
                elapsed = time.monotonic() - started
                if seconds is not None and elapsed >= seconds:
                    break
                if shots is not None and elapsed >= taken * options.interval:
                    session.screenshot(f"shot-{taken:03d}")
                    taken += 1
                time.sleep(0.1)
            status = saver.poll()
            if status is None:
                print(f"The saver ran for {seconds:g} s; ending it.")
            else:
                print(f"The saver ended with status {status}.")
        finally:
            # Ended, and waited for, before the session stops its display: a program whose
            # display goes away under it says so on the terminal. On the user's own display the
            # native one would otherwise run on.
            harness.end_process(saver)
    if shots is not None:
        print(f"{taken} screenshots in {shots}")


if __name__ == "__main__":
    main()
