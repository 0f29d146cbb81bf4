"""pikora under the real XScreenSaver daemon, set up as the README says: `pikora -root` in the
programs list of ~/.xscreensaver. The daemon runs no saver as root, so it runs here as an
unprivileged user the test makes once. Activated, the daemon starts `pikora --root` with
$XSCREENSAVER_WINDOW naming its own window over the screen: the screen shows the desktop (the
daemon's screenshot, through its image helper) and a fly lands on it. Deactivated, pikora ends
within seconds, and the daemon's log tells of no crash. Screenshots are kept with the
artifacts."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness

PIKORA = harness.NATIVE_BUILD / "saver" / "x11" / "pikora"
WALLPAPER = harness.NATIVE_BUILD / "assets" / "wallpaper.png"
WIDTH, HEIGHT = harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT
USER = "pikora-daemon-test"

# Only the program and the settings the README asks for; the rest keeps the test to the point:
# no lock (the test has no password to type), no fading, no other saver in turn.
XSCREENSAVER_SETTINGS = """\
mode:\t\tone
selected:\t0
lock:\t\tFalse
fade:\t\tFalse
unfade:\t\tFalse
splash:\t\tFalse
grabDesktopImages:\tTrue
timeout:\t1:00:00
cycle:\t\t1:00:00
programs:\t\t\t\t\t\t\t\t      \\
\t\t\t\tpikora -root\t\t\t\t    \\n\\

"""


def as_root(command):
    return command if os.geteuid() == 0 else ["sudo", *command]


class XScreenSaverDaemonTest(unittest.TestCase):
    artifacts = harness.ARTIFACTS / "xscreensaver-daemon"

    @classmethod
    def setUpClass(cls):
        if subprocess.run(["id", USER], capture_output=True).returncode != 0:
            subprocess.run(as_root(["useradd", "--system", "--no-create-home", USER]), check=True)

    def setUp(self):
        self.session = harness.XSession(artifacts=self.artifacts).__enter__()
        self.home = Path(tempfile.mkdtemp(prefix="pikora-daemon-home-"))
        self.home.chmod(0o755)
        data = self.home / "Documents" / "ソラマメ舎" / "PikoraData"
        data.mkdir(parents=True)
        (data / "Settei.ini").write_bytes(b"[FlyCount]\r\nValue=1\r\n")
        (self.home / ".xscreensaver").write_text(XSCREENSAVER_SETTINGS)
        # The module found by its name, as in the daemon's module folder: a link to the program,
        # which finds its archive from where it really lies.
        (self.home / "bin").mkdir()
        (self.home / "bin" / "pikora").symlink_to(PIKORA)
        subprocess.run(as_root(["chown", "-R", USER, str(self.home)]), check=True)
        self.log_path = self.home / "xscreensaver.log"
        self.daemon = None

    def tearDown(self):
        if self.daemon is not None:
            self.command("-exit", check=False)
            harness.end_process(self.daemon)
            self.log.close()
        self.session.close()
        if self.log_path.exists():
            self.artifacts.mkdir(parents=True, exist_ok=True)
            shutil.copy(self.log_path, self.artifacts / "xscreensaver.log")
        subprocess.run(as_root(["rm", "-rf", str(self.home)]), check=False)

    def as_user(self, *command):
        return as_root(["runuser", "-u", USER, "--", "env", f"HOME={self.home}",
                        f"DISPLAY={self.session.display}",
                        f"PATH={self.home / 'bin'}:/usr/bin:/bin", *command])

    def command(self, *arguments, check=True):
        return subprocess.run(self.as_user("xscreensaver-command", *arguments), check=check,
                              capture_output=True, timeout=30)

    def pikora_processes(self):
        listing = subprocess.run(["ps", "-u", USER, "-o", "pid=,args="], capture_output=True,
                                 text=True).stdout
        return [line.split(None, 1)[1] for line in listing.splitlines()
                if "pikora" in line.split(None, 1)[-1].split()[0]]

    def wait_for(self, condition, limit, what):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.2)
        self.fail(f"{what} within {limit} s; the daemon's log ends:\n{self.log_tail()}")

    def log_tail(self):
        return "\n".join(self.log_path.read_text(errors="replace").splitlines()[-15:])

    def test_the_daemon_runs_pikora_over_the_desktop_and_ends_it(self):
        self.session.show_wallpaper(WALLPAPER)
        # Away from where a fly lands, and still from now on: the daemon ends on a move.
        self.session.move_mouse(WIDTH - 1, HEIGHT - 1)
        desktop = self.session.screenshot("desktop")
        self.log = self.log_path.open("w")
        self.daemon = subprocess.Popen(self.as_user("xscreensaver", "-no-splash", "-verbose"),
                                       stdout=self.log, stderr=subprocess.STDOUT)
        self.wait_for(lambda: self.command("-time", check=False).returncode == 0, 30,
                      "the daemon did not answer")
        self.command("-activate")
        self.wait_for(lambda: "pikora --root" in self.pikora_processes(), 30,
                      "the daemon did not start pikora --root")

        # The desktop is shown as it was; only the banner and the flies differ from it.
        time.sleep(2)
        shown = self.session.screenshot("activated")
        rows = [y for y in range(0, HEIGHT, 2)
                if any(shown.pixel(x, y) != desktop.pixel(x, y) for x in range(0, WIDTH, 2))]
        self.assertLess(len(rows), HEIGHT // 4, "the screen does not show the desktop")

        def fly(shot):
            # The flies' boxes, the banner's rows left out: it moves on every frame.
            middle = range(HEIGHT // 2 - 4, HEIGHT // 2 + 40)
            xs, ys = [], []
            for y in range(0, HEIGHT, 2):
                if y in middle:
                    continue
                for x in range(0, WIDTH, 2):
                    if shot.pixel(x, y) != desktop.pixel(x, y):
                        xs.append(x)
                        ys.append(y)
            return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None

        harness.wait_for_landed_fly(self.session, fly)
        self.session.screenshot("fly-landed")
        self.assertEqual(self.pikora_processes(), ["pikora --root"], "pikora did not keep running")

        self.command("-deactivate")
        self.wait_for(lambda: not self.pikora_processes(), 5, "pikora did not end")
        log = self.log_path.read_text(errors="replace")
        for trouble in ("crashed", "core dumped", "Segmentation", "ERROR: AddressSanitizer"):
            self.assertNotIn(trouble, log)


if __name__ == "__main__":
    unittest.main()
