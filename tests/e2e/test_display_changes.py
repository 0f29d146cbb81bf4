"""What the saver does when the display changes under it. When the system reports the display
off, the frame loop rests: no frames, no turning idle events, and the 1 ms timer resolution given
back, until the display shows again (Wine never reports it, so the binding is driven through the
forms layer in a check program that links it, and the saver is seen to run as before). A change
of the display's size or monitors ends the saver quietly, with a password in force too: seen
through the message the system sends, posted from outside; a new size set by xrandr on the
virtual display, which this Wine does not pass on, leaves the saver running and whole."""

import subprocess
import time
import unittest

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
SLEEP_CHECK = harness.BUILD / "tests" / "e2e" / "display-sleep-check.exe"
CLOSE_COMMANDS = harness.BUILD / "tests" / "e2e" / "close-commands.exe"


class DisplayChangesTest(harness.WineTestCase):
    artifacts = "display-changes"

    def setUp(self):
        self.data = self.session.documents_folder() / "ソラマメ舎" / "PikoraData"
        self.data.mkdir(parents=True, exist_ok=True)
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(self.data.parent)]))

    def with_password(self, password):
        (self.data / "Settei.ini").write_bytes(
            "[FlyCount]\r\nValue=0\r\n[PassWord]\r\nUse=1\r\n".encode("cp932"))
        (self.data / "record.dat").write_bytes(harness.password_record(password))

    def start_saver(self, session=None):
        session = session or self.session
        log = harness.ARTIFACTS / self.artifacts / f"{self._testMethodName}.log"
        log.parent.mkdir(parents=True, exist_ok=True)
        saver = session.start_with_debug_output(SAVER, "/s", log=log)
        self.assertIsNotNone(session.wait_for_window("PikoraForm"), "no saver window")
        return saver, log

    @staticmethod
    def band_box(shot, band):
        """The columns of the band that are not the desktop: (first, last), or None."""
        left, top, right, bottom = band
        columns = [x for x in range(left, right)
                   if any(shot.pixel(x, y) != harness.DESKTOP_COLOUR for y in range(top, bottom))]
        return (columns[0], columns[-1]) if columns else None

    def test_the_frame_loop_rests_while_the_display_is_off(self):
        status, output = self.session.run(SLEEP_CHECK)
        print("\n" + output)
        self.assertEqual(status, 0, output)
        lines = output.splitlines()
        # Wine answers the registration; whether it ever sends the notification is up to it.
        self.assertIn(lines[0], ("registered 0", "registered 1"))
        stages = {}
        for line in lines[1:]:
            name, *fields = line.split()
            stages[name] = {k: int(v) for k, v in (f.split("=") for f in fields)}
        self.assertEqual(list(stages), ["on", "off", "other", "dimmed", "back"])
        # 400 ms a stage, a frame every 25 ms while the display shows.
        for name in ("on", "dimmed", "back"):
            self.assertGreater(stages[name]["frames"], 5, f"{name}: {stages[name]}")
            self.assertEqual(stages[name]["resolution"], 1, f"{name}: {stages[name]}")
        # Off, and off through another setting's news: nothing drawn, the resolution given back,
        # and an idle event only for each of the few messages that came (the stage's timer, the
        # notification), not one after another.
        for name in ("off", "other"):
            self.assertEqual(stages[name]["frames"], 0, f"{name}: {stages[name]}")
            self.assertEqual(stages[name]["resolution"], 0, f"{name}: {stages[name]}")
            self.assertLessEqual(stages[name]["idle"], 4, f"{name}: {stages[name]}")
        self.assertGreater(stages["on"]["idle"], stages["off"]["idle"] * 4)
        self.assertEqual([stages[n]["handled"] for n in ("off", "other", "dimmed", "back")],
                         [1, 0, 1, 1])

    def test_the_saver_never_holds_up_sleep(self):
        # It registers for the display's state, and imports nothing that asks the system to keep
        # the display or the machine awake.
        imports = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(SAVER)], check=True,
                                 capture_output=True, text=True, timeout=60).stdout
        self.assertIn("RegisterPowerSettingNotification", imports)
        self.assertIn("UnregisterPowerSettingNotification", imports)
        for call in ("SetThreadExecutionState", "PowerCreateRequest", "PowerSetRequest"):
            self.assertNotIn(call, imports)

    def test_the_saver_draws_as_before_when_the_display_state_never_comes(self):
        # The banner moves, so the frames go on; a key ends the saver cleanly, and it reports no
        # failure.
        (self.data / "Settei.ini").write_bytes(
            "[FlyCount]\r\nValue=0\r\n[Dengon]\r\nUse=1\r\nText=ハエ\r\n".encode("cp932"))
        saver, log = self.start_saver()
        time.sleep(2)
        first = self.session.screenshot("saver-drawing")
        time.sleep(1)
        second = self.session.screenshot()
        self.assertIsNone(saver.poll(), "the saver ended by itself")
        band = (0, harness.SCREEN_HEIGHT // 2, harness.SCREEN_WIDTH,
                harness.SCREEN_HEIGHT // 2 + 24)
        self.assertIsNotNone(first.box_unlike(harness.DESKTOP_COLOUR), "nothing drawn")
        self.assertNotEqual(self.band_box(first, band), self.band_box(second, band),
                            "the banner stood still")
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver), 0)
        self.assertEqual([l for l in harness.debug_output(log) if l.startswith("vu.scr")], [])

    def test_a_display_change_ends_the_saver_quietly_even_with_a_password(self):
        self.with_password("abc")
        saver, log = self.start_saver()
        time.sleep(1)
        status, output = self.session.run(CLOSE_COMMANDS, "PikoraForm", "display")
        self.assertEqual(status, 0, output)
        self.assertEqual(self.session.wait_exit(saver, limit=30), 0, "the saver did not end")
        self.assertEqual([l for l in harness.debug_output(log) if l.startswith("vu.scr")], [])

    def test_a_new_screen_size_leaves_the_saver_whole(self):
        # The virtual display switched to a mode of its own, as a user changing the resolution.
        # Wine 8 here passes no such change on to the programs (traced: no WM_DISPLAYCHANGE
        # reaches any window), so the saver keeps running; if a Wine does pass it on, the saver
        # ends by itself. Either way it ends cleanly and reports no failure. A prefix of its own
        # gives the session a Wine server and desktop of its own, on the display it changes,
        # rather than the class's, which another display started.
        with harness.fresh_prefix() as prefix, \
                harness.WineSession(prefix, artifacts=harness.ARTIFACTS / self.artifacts) as session:
            saver, log = self.start_saver(session)
            time.sleep(1)
            for command in (
                    ["xrandr", "--newmode", "800x600_60", "40.00", "800", "840", "968", "1056",
                     "600", "601", "605", "628", "+hsync", "+vsync"],
                    ["xrandr", "--addmode", "screen", "800x600_60"],
                    ["xrandr", "--output", "screen", "--mode", "800x600_60"]):
                subprocess.run(command, env=session.env(), check=True, timeout=60)
            shown = subprocess.run(["xrandr"], env=session.env(), check=True, timeout=60,
                                   capture_output=True, text=True).stdout
            self.assertIn("current 800 x 600", shown)
            ended = session.wait_exit(saver, limit=5)
            session.screenshot("after-xrandr")
            print(f"\nafter xrandr the saver {'ended' if ended is not None else 'kept running'}")
            if ended is None:
                session.key("a")
                ended = session.wait_exit(saver)
            self.assertEqual(ended, 0)
            self.assertEqual([l for l in harness.debug_output(log) if l.startswith("vu.scr")], [])

if __name__ == "__main__":
    unittest.main()
