"""The saver under Wine for a long run: ends only when asked, and holds no more at the end than
it did once it had settled. See scripts/soak.sh."""

import argparse
import json
import random
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402

# What the saver may hold after settling: objects it makes once are counted at the first
# sample; anything per frame or per fly would show as steady growth far beyond this.
OBJECT_SLACK = 4
MEMORY_SLACK_BYTES = 8 * 1024 * 1024
# The saver's settings for the run: every fly and the banner.
SETTINGS = ("[FlyCount]\r\nValue=5\r\n[Dengon]\r\nUse=1\r\n"
            "Text=ハエがとまったらマウスを動かして追っ払っておいてください。^_^\r\n"
            "[PassWord]\r\nUse=0\r\n")
SAMPLE = re.compile(r"^(\d+) gdi=(\d+) user=(\d+) private=(\d+) working=(\d+)")


def resident_anonymous_bytes(process):
    """What the saver's process holds in memory of its own (Linux's RssAnon), 0 once it ended.
    Wine leaves a Windows program's private bytes at 0, so this is the count that tells there."""
    try:
        status = Path(f"/proc/{process.pid}/status").read_text()
    except OSError:
        return 0
    match = re.search(r"^RssAnon:\s+(\d+) kB", status, re.MULTILINE)
    return int(match.group(1)) * 1024 if match else 0


def sample(session, build, process):
    """(GDI objects, USER objects, private bytes, working set, resident anonymous bytes) of the
    running vu.scr, or None. Wine answers 0 for the objects and the private bytes."""
    status, output = session.run(build / "tests" / "e2e" / "process-resources.exe", "vu.scr",
                                 limit=60)
    match = SAMPLE.match(output) if status == 0 else None
    if not match:
        return None
    return (*(int(match.group(i)) for i in range(2, 6)), resident_anonymous_bytes(process))


class Wanderer:
    """A mouse that walks about the screen in small random steps, as a hand on a desk does."""

    def __init__(self, session, seed):
        self.session = session
        self.random = random.Random(seed)
        self.x, self.y = session.width // 2, session.height // 2

    def step(self):
        self.x = min(max(self.x + self.random.randint(-40, 40), 0), self.session.width - 1)
        self.y = min(max(self.y + self.random.randint(-40, 40), 0), self.session.height - 1)
        self.session.move_mouse(self.x, self.y)


def growth(samples, field):
    """How much one field of the settled samples grew: the last against the first."""
    return samples[-1][field] - samples[0][field]


def soak(options, run, out):
    build = Path(options.build).resolve()
    log = out / f"run-{run:02d}-wine.log"
    lines = []
    with harness.WineSession(options.prefix, artifacts=out) as session:
        session.show_wallpaper(Path(options.wallpaper).resolve())
        data = session.documents_folder() / "ソラマメ舎" / "PikoraData"
        data.mkdir(parents=True, exist_ok=True)
        (data / "Settei.ini").write_bytes(SETTINGS.encode("cp932"))
        try:
            # The saver's own lines to the debugger's output say why if it ends by itself.
            saver = session.start_with_debug_output(build / "dist" / "vu.scr", "/s", log=log)
            if session.wait_for_window("PikoraForm") is None:
                return {"run": run, "failure": "no saver window"}
            wanderer = Wanderer(session, run)
            started = time.monotonic()
            settle = min(60.0, options.minutes * 60 / 4)
            next_sample = started + settle
            samples = []
            while saver.poll() is None:
                now = time.monotonic()
                if now - started >= options.minutes * 60:
                    break
                if now >= next_sample:
                    taken = sample(session, build, saver)
                    if taken is not None:
                        samples.append(taken)
                        lines.append(f"{now - started:7.1f} s  gdi={taken[0]} user={taken[1]} "
                                     f"private={taken[2]} working={taken[3]} "
                                     f"anon={taken[4]}")
                    next_sample = now + options.sample
                wanderer.step()
                time.sleep(0.1)
            ran = time.monotonic() - started
            unasked = saver.poll()
            if unasked is None:
                session.screenshot(f"run-{run:02d}-end")
                session.key("x")
                status = session.wait_exit(saver, 60)
            else:
                status = unasked
        finally:
            shutil.rmtree(data.parent, ignore_errors=True)
    said = [line for line in harness.debug_output(log) if line.startswith("vu.scr: ")]
    result = {"run": run, "seconds": round(ran), "exit": status, "samples": len(samples),
              "said": said}
    if unasked is not None:
        result["failure"] = f"the saver ended by itself after {ran:.0f} s with status {unasked}"
    elif status != 0:
        result["failure"] = f"the key ended the saver with status {status}"
    elif len(samples) >= 2:
        grew = {"gdi": growth(samples, 0), "user": growth(samples, 1),
                "private": growth(samples, 2), "working": growth(samples, 3),
                "anon": growth(samples, 4)}
        result["growth"] = grew
        if grew["gdi"] > OBJECT_SLACK or grew["user"] > OBJECT_SLACK:
            result["failure"] = "GDI or USER objects grew"
        elif max(grew["private"], grew["anon"]) > MEMORY_SLACK_BYTES:
            result["failure"] = "the saver's own memory grew"
    else:
        result["failure"] = "too few samples of the saver's resources"
    (out / f"run-{run:02d}-samples.txt").write_text("\n".join(lines) + "\n")
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--wallpaper", required=True)
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--sample", type=float, default=10.0, help="seconds between samples")
    parser.add_argument("--out", default="build/soak")
    options = parser.parse_args()
    out = Path(options.out).resolve()
    out.mkdir(parents=True, exist_ok=True)
    failed = 0
    for run in range(1, options.runs + 1):
        result = soak(options, run, out)
        print(json.dumps(result, ensure_ascii=False), flush=True)
        failed += "failure" in result
    print(f"{options.runs - failed} of {options.runs} runs held; samples and logs in {out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
