"""The saver's processor use under Wine at 320 x 240 over 30 s, against a bare program of ours
that presents a textured quad 40 times a second, measured in turns in the same session, both
reported. The saver waits for its messages between frames instead of turning idle events, so
what it uses above the floor is its own frame work: with Wine's software GL that is its extra
draws and the state changes of the scene's queues, measured at 6 to 9 % of a core here. The
bound catches a loop that turns idle events on top of that (the bare program turning them
through the last 3 ms of each slot was measured at 11.9 % of a core, against 5.4 % waiting) or
anything worse; the loop's waiting itself is tested natively."""

import os
import time
import unittest

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
BARE = harness.BUILD / "tests" / "e2e" / "bare-quad.exe"
WIDTH, HEIGHT = 320, 240
SETTLE = 8     # seconds: start-up and the first frames are not part of the measure
MEASURE = 15   # seconds, twice for each program, taking turns
ALLOWED = 12.0  # percent of one core above the floor


def processor_seconds(pid):
    """User and system time of a process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class ProcessorUseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = harness.ARTIFACTS / "processor-use"
        cls.session = cls.enterClassContext(
            harness.WineSession(harness.PREFIX, artifacts=folder, width=WIDTH, height=HEIGHT))

    def tearDown(self):
        self.session.end_programs()

    def percent_of_a_core(self, program, *arguments):
        process = self.session.start(program, *arguments)
        time.sleep(SETTLE)
        self.assertIsNone(process.poll(), f"{program.name} ended by itself")
        before = processor_seconds(process.pid)
        start = time.monotonic()
        time.sleep(MEASURE)
        used = processor_seconds(process.pid) - before
        elapsed = time.monotonic() - start
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(process), 0)
        return 100.0 * used / elapsed

    def test_the_saver_uses_little_more_than_presenting_a_quad(self):
        # Taking turns, so that a change in the machine's load weighs on both alike.
        floors, savers = [], []
        for _ in range(2):
            floors.append(self.percent_of_a_core(BARE))
            savers.append(self.percent_of_a_core(SAVER, "/s"))
        floor = sum(floors) / len(floors)
        saver = sum(savers) / len(savers)
        print(f"\nprocessor use at {WIDTH}x{HEIGHT}, 2 x {MEASURE} s each: bare quad "
              f"{floor:.1f} % ({floors[0]:.1f}, {floors[1]:.1f}), saver {saver:.1f} % "
              f"({savers[0]:.1f}, {savers[1]:.1f}) of a core")
        self.assertLessEqual(saver - floor, ALLOWED)


if __name__ == "__main__":
    unittest.main()
