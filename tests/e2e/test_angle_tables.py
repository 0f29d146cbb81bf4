"""The scene library's angle tables in the Windows build: the same bits as in the native build,
where every entry is checked against the C library's extended-precision sine. The platform's own
long double sine is off next to the multiples of a quarter turn, so this catches a table that
came from it."""

import unittest

import harness

CHECK = harness.BUILD / "tests" / "e2e" / "angle-tables-check.exe"


class AngleTablesTest(harness.WineTestCase):
    def test_the_windows_build_fills_the_same_tables(self):
        status, output = self.session.run(CHECK)
        self.assertIn("angle tables same", output)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    unittest.main()
