"""pikora, the saver as a native X11 program, under Xvfb over a known desktop: full screen it
covers the screen, shows the desktop, a fly comes and lands, a letter ends it with 0 and no window
is left (with a password only the password does), and it wakes once a frame; as a module it draws
into the window it is handed, at that window's size, over the daemon's desktop picture when its
image helper is there, takes the daemon's preview window and the settings' options, and ends on
SIGTERM; a missing or damaged archive and a missing display each end it at once with one line on
stderr. Screenshots of each step are kept with the
artifacts."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness

PIKORA = harness.NATIVE_BUILD / "saver" / "x11" / "pikora"
TEST_WINDOW = harness.NATIVE_BUILD / "tests" / "x11" / "x-test-window"
FAKE_GETIMAGE = harness.NATIVE_BUILD / "tests" / "x11" / "fake-getimage"
WALLPAPER = harness.NATIVE_BUILD / "assets" / "wallpaper.png"
DESKTOP = harness.DESKTOP_COLOUR
WIDTH, HEIGHT = harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT
MIDDLE = HEIGHT // 2
# What the stand-in image helper paints: orange, a dark green band over the top quarter.
HELPER_ORANGE = (0xCC, 0x88, 0x44)
HELPER_GREEN = (0x22, 0x55, 0x33)


def voluntary_switches(pid):
    """How often a process has given up the processor to wait, so far."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError(f"no switch count for {pid}")


class NativeSaverTest(unittest.TestCase):
    artifacts = harness.ARTIFACTS / "native-saver"

    def setUp(self):
        self.home = Path(tempfile.mkdtemp(prefix="pikora-home-"))
        self.data = self.home / "Documents" / "ソラマメ舎" / "PikoraData"
        self.data.mkdir(parents=True)
        self.session = harness.XSession(artifacts=self.artifacts).__enter__()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            harness.end_process(program)
            for stream in (program.stdout, program.stderr):
                if stream is not None:
                    stream.close()
        self.session.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def settings(self, text):
        (self.data / "Settei.ini").write_bytes(text.replace("\n", "\r\n").encode("cp932"))

    def env(self, **extra):
        env = self.session.env()
        env["HOME"] = str(self.home)
        env.pop("XDG_DOCUMENTS_DIR", None)
        env.pop("XSCREENSAVER_WINDOW", None)
        env.update(extra)
        return env

    def start(self, *arguments, program=PIKORA, env=None):
        process = subprocess.Popen([str(program), *arguments], env=env or self.env(),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.programs.append(process)
        return process

    def wait_exit(self, process, limit=15):
        try:
            process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            self.fail("pikora did not end")
        return process.returncode

    def pikora_windows(self):
        return [w for w in self.session.all_windows() if w.name == "pikora"]

    def wait_for_cover(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            covering = [w for w in self.pikora_windows()
                        if (w.x, w.y, w.width, w.height) == (0, 0, WIDTH, HEIGHT)]
            if covering:
                return covering[0]
            time.sleep(0.2)
        self.fail("no pikora window covers the screen")

    def test_full_screen_shows_the_desktop_a_fly_lands_and_a_letter_ends_it(self):
        self.settings("[FlyCount]\nValue=1\n[Dengon]\nUse=0\n")
        self.session.show_wallpaper(WALLPAPER)
        desktop = self.session.screenshot("desktop")
        self.session.move_mouse(WIDTH - 1, HEIGHT - 1)
        saver = self.start()
        self.wait_for_cover()
        time.sleep(0.5)
        shown = self.session.screenshot("full-screen-start")
        differing = sum(1 for y in range(0, HEIGHT, 2) for x in range(0, WIDTH, 2)
                        if shown.pixel(x, y) != desktop.pixel(x, y))
        self.assertEqual(differing, 0, "the screen does not show the desktop")

        landed, _ = harness.wait_for_landed_fly(self.session,
                                                lambda shot: self.unlike(shot, desktop), saver)
        self.session.screenshot("full-screen-landed")
        left, top, right, bottom = landed
        # A landed fly is 50 to 149 pixels wide and no higher; anything larger is a trail.
        self.assertLessEqual(max(right - left, bottom - top), 150, "not a fly's box")

        self.session.click(1)
        time.sleep(0.5)
        self.assertIsNone(saver.poll(), "a click ended it")
        self.session.key("a")
        self.assertEqual(self.wait_exit(saver), 0)
        self.assertEqual(self.pikora_windows(), [], "a window was left behind")

    @staticmethod
    def unlike(shot, desktop, step=2):
        xs, ys = [], []
        for y in range(0, HEIGHT, step):
            for x in range(0, WIDTH, step):
                if shot.pixel(x, y) != desktop.pixel(x, y):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None

    def test_with_a_password_only_the_password_ends_it(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=ハエ\n[PassWord]\nUse=1\n")
        (self.data / "record.dat").write_bytes(harness.password_record("fly"))
        saver = self.start()
        self.wait_for_cover()
        time.sleep(1)
        shot = self.session.screenshot("password-banner")
        self.assertIsNotNone(shot.box_unlike(DESKTOP), "the banner does not show")
        self.session.type("xfly")
        self.session.key("Escape", "space", "Return")
        self.session.click(1)
        time.sleep(1)
        self.assertIsNone(saver.poll(), "something other than the password ended it")
        self.session.key("Delete")
        self.session.type("fly")
        self.assertEqual(self.wait_exit(saver), 0)
        self.assertEqual(self.pikora_windows(), [])

    def banner_height(self, name):
        saver = self.start()
        self.wait_for_cover()
        time.sleep(1.5)
        box = self.session.screenshot(name).box_unlike(DESKTOP, step=1)
        self.session.key("a")
        self.assertEqual(self.wait_exit(saver), 0)
        self.assertIsNotNone(box, "the banner does not show")
        return box[3] - box[1]

    def test_on_a_200_percent_desktop_the_banner_is_twice_as_tall(self):
        # No flies: the only change on the screen is the banner.
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=ハエがとまったら\n")
        at_100 = self.banner_height("banner-100-percent")
        # What a desktop set to 200 % tells its programs.
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=b"Xft.dpi: 192\n",
                       env=self.session.env(), check=True)
        at_200 = self.banner_height("banner-200-percent")
        self.assertGreater(at_100, 10)
        self.assertLessEqual(abs(at_200 - 2 * at_100), 2, f"{at_100} rows at 100 %, {at_200} at 200 %")

    def test_between_frames_it_wakes_once(self):
        # The banner changes every frame, so every frame puts pixels; the server's word that it
        # took them must not wake the sleep as well. Frames come at most 40 a second.
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=ハエがとまったら\n")
        saver = self.start()
        self.wait_for_cover()
        time.sleep(1)
        seconds = 4
        before = voluntary_switches(saver.pid)
        time.sleep(seconds)
        woken = voluntary_switches(saver.pid) - before
        self.session.key("a")
        self.assertEqual(self.wait_exit(saver), 0)
        print(f"\n{woken} wake-ups in {seconds} s")
        self.assertLessEqual(woken, 1.25 * 40 * seconds)

    def module_window(self, width, height):
        window = subprocess.Popen([str(TEST_WINDOW), str(width), str(height)],
                                  env=self.session.env(), stdout=subprocess.PIPE, text=True)
        self.programs.append(window)
        return window, int(window.stdout.readline())

    def assert_module_runs(self, saver, name):
        time.sleep(3)
        shot = self.session.screenshot(name)
        # The helper's picture at the window's size: its green band over the top quarter (at
        # 400 x 300: rows 0 to 74), orange below, the banner's band across the middle.
        self.assertEqual(shot.pixel(200, 30), HELPER_GREEN)
        self.assertEqual(shot.pixel(20, 100), HELPER_ORANGE)
        self.assertEqual(shot.pixel(390, 290), HELPER_ORANGE)
        self.assertEqual(shot.pixel(500, 100), DESKTOP, "it drew outside its window")
        band = [shot.pixel(x, 160) for x in range(400)]
        self.assertNotEqual(band.count(HELPER_ORANGE), 400, "no banner across the middle")
        saver.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(saver), 0)

    def helper_path(self):
        folder = self.home / "bin"
        folder.mkdir(exist_ok=True)
        (folder / "xscreensaver-getimage").symlink_to(FAKE_GETIMAGE)
        return f"{folder}:{os.environ.get('PATH', '')}"

    def test_a_module_draws_into_the_window_it_is_handed_and_follows_its_size(self):
        self.settings("[FlyCount]\nValue=3\n[Dengon]\nUse=1\nText=module\n")
        _, window = self.module_window(400, 300)
        saver = self.start("-window-id", hex(window), env=self.env(PATH=self.helper_path()))
        time.sleep(3)
        self.session._x("xdotool", "windowsize", str(window), "600", "450")
        time.sleep(3)
        shot = self.session.screenshot("module-resized")
        self.assertEqual(shot.pixel(590, 440), HELPER_ORANGE, "not drawn at the new size")
        self.assertEqual(shot.pixel(300, 100), HELPER_GREEN)
        saver.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(saver), 0)

    def test_a_module_takes_its_window_from_the_environment(self):
        self.settings("[FlyCount]\nValue=3\n[Dengon]\nUse=1\nText=module\n")
        _, window = self.module_window(400, 300)
        saver = self.start(env=self.env(PATH=self.helper_path(), XSCREENSAVER_WINDOW=str(window)))
        self.assert_module_runs(saver, "module-environment")

    def test_the_daemons_preview_window_and_settings_reach_the_saver(self):
        # As XScreenSaver's settings window previews a module: a small window of its own in
        # $XSCREENSAVER_WINDOW, and the options pikora.xml sends, over what Settei.ini says.
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=settings\n")
        _, window = self.module_window(400, 300)
        env = self.env(PATH=self.helper_path(), XSCREENSAVER_WINDOW=str(window))
        saver = self.start("-root", "-flies", "1", "-message", "", env=env)

        def unlike_helper(shot):
            xs, ys = [], []
            for y in range(0, 300, 2):
                for x in range(0, 400, 2):
                    if shot.pixel(x, y) != (HELPER_GREEN if y < 75 else HELPER_ORANGE):
                        xs.append(x)
                        ys.append(y)
            return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None

        # Before any fly can come (5 s at the least): the helper's picture alone, no banner.
        time.sleep(2)
        self.assertIsNone(unlike_helper(self.session.screenshot("preview-window")),
                          "not the helper's picture alone in the preview's window")
        landed, _ = harness.wait_for_landed_fly(self.session, unlike_helper, saver)
        self.session.screenshot("preview-window-fly")
        left, top, right, bottom = landed
        self.assertLessEqual(max(right - left, bottom - top), 150, "not a fly's box")
        self.assertEqual(self.session.screenshot().pixel(500, 100), DESKTOP,
                         "it drew outside its window")
        saver.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(saver), 0)

    def test_a_module_by_option_ends_on_sigterm(self):
        self.settings("[FlyCount]\nValue=3\n[Dengon]\nUse=1\nText=module\n")
        _, window = self.module_window(400, 300)
        saver = self.start("--window-id", str(window), env=self.env(PATH=self.helper_path()))
        self.assert_module_runs(saver, "module-option")

    def test_without_the_helper_a_module_shows_the_root_window(self):
        # The daemon's real helper is installed with its package, where pikora looks after the
        # PATH: one first on the PATH that fails stands for a machine without it.
        folder = self.home / "failing"
        folder.mkdir()
        failing = folder / "xscreensaver-getimage"
        failing.write_text("#!/bin/sh\nexit 1\n")
        failing.chmod(0o755)
        _, window = self.module_window(WIDTH // 2, HEIGHT // 2)
        saver = self.start("-window-id", str(window), "--flies", "0", "--message", "",
                           env=self.env(PATH=f"{folder}:/usr/bin:/bin"))
        time.sleep(3)
        shot = self.session.screenshot("module-root-picture")
        # The root, the test window in its corner, stretched to the window's half size: the
        # window's grey over the top-left quarter of it, the desktop's colour elsewhere.
        grey = (0x80, 0x80, 0x80)
        self.assertEqual(shot.pixel(WIDTH // 8, HEIGHT // 8), grey)
        self.assertEqual(shot.pixel(WIDTH // 4 + 8, 8), DESKTOP)
        self.assertEqual(shot.pixel(WIDTH // 2 - 8, HEIGHT // 2 - 8), DESKTOP)
        self.assertEqual(shot.pixel(8, HEIGHT // 4 + 8), DESKTOP)
        saver.send_signal(signal.SIGINT)
        self.assertEqual(self.wait_exit(saver), 0)

    def test_with_root_it_draws_on_the_root_window_and_ends_on_sigterm(self):
        saver = self.start("-root", "--flies", "0", "--message", "root",
                           env=self.env(PATH="/usr/bin:/bin"))
        time.sleep(3)
        shot = self.session.screenshot("root")
        self.assertEqual(self.pikora_windows(), [], "it made a window of its own")
        band = [shot.pixel(x, HEIGHT // 2 + 8) for x in range(WIDTH)]
        self.assertNotEqual(band.count(DESKTOP), WIDTH, "no banner across the middle")
        self.assertEqual(shot.pixel(WIDTH // 2, HEIGHT // 4), DESKTOP)
        self.assertEqual(shot.pixel(WIDTH // 2, 3 * HEIGHT // 4), DESKTOP)
        saver.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(saver), 0)

    def failing_run(self, program, env=None):
        saver = self.start(program=program, env=env)
        status = self.wait_exit(saver)
        errors = saver.stderr.read().decode("utf-8", "replace")
        self.assertNotEqual(status, 0)
        self.assertEqual(self.pikora_windows(), [], "a window was left behind")
        return errors

    def copy_of_pikora(self, archive_bytes=None):
        folder = self.home / "program"
        (folder / "PikoraData").mkdir(parents=True, exist_ok=True)
        shutil.copy2(PIKORA, folder / "pikora")
        if archive_bytes is not None:
            (folder / "PikoraData" / "Pikora.qda").write_bytes(archive_bytes)
        return folder / "pikora"

    def test_failures_say_why_on_stderr_and_leave_no_window(self):
        errors = self.failing_run(self.copy_of_pikora())
        self.assertIn("pikora: no fly archive", errors)
        self.assertIn("Pikora.qda", errors)

        archive = (PIKORA.parent / "PikoraData" / "Pikora.qda").read_bytes()
        errors = self.failing_run(self.copy_of_pikora(archive[:100]))
        self.assertIn("fly_stop_R.bmp", errors)

        errors = self.failing_run(PIKORA, env=self.env(DISPLAY=":9999"))
        self.assertIn('pikora: cannot open the X display ":9999"', errors)

        env = self.env(WAYLAND_DISPLAY="wayland-0")
        del env["DISPLAY"]
        errors = self.failing_run(PIKORA, env=env)
        self.assertIn("Wayland", errors)


    def test_the_debian_package_holds_the_layout_and_its_program_runs(self):
        packages = sorted(harness.RELEASE_BUILD.glob("pikora_*.deb"))
        self.assertEqual(len(packages), 1, f"no single package in {harness.RELEASE_BUILD}")
        listing = subprocess.run(["dpkg-deb", "-c", str(packages[0])], check=True,
                                 capture_output=True, text=True).stdout
        entries = {line.split()[5].lstrip("."): line for line in listing.splitlines()}
        files = {path for path, line in entries.items() if not line.startswith("d")}
        self.assertEqual(files, {"/usr/bin/pikora", "/usr/share/pikora/Pikora.qda",
                                 "/usr/libexec/xscreensaver/pikora",
                                 "/usr/share/xscreensaver/config/pikora.xml"})
        self.assertIn("-> ../../bin/pikora", entries["/usr/libexec/xscreensaver/pikora"])
        fields = subprocess.run(["dpkg-deb", "-f", str(packages[0]), "Package", "Depends"],
                                check=True, capture_output=True, text=True).stdout
        self.assertIn("Package: pikora", fields)
        self.assertIn("fonts-ipafont-gothic", fields)

        unpacked = self.home / "unpacked"
        subprocess.run(["dpkg-deb", "-x", str(packages[0]), str(unpacked)], check=True)
        config = (unpacked / "usr/share/xscreensaver/config/pikora.xml").read_text()
        self.assertIn('arg="-flies %"', config)
        self.assertIn('arg="-message %"', config)
        # The daemon runs the module through the link; it finds the archive where it lies.
        module = unpacked / "usr/libexec/xscreensaver/pikora"
        saver = self.start("--message", "パッケージ", program=module)
        self.wait_for_cover()
        time.sleep(1)
        shot = self.session.screenshot("package-full-screen")
        self.assertIsNotNone(shot.box_unlike(DESKTOP), "the banner does not show")
        self.session.key("z")
        self.assertEqual(self.wait_exit(saver), 0)


if __name__ == "__main__":
    unittest.main()
