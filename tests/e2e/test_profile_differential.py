"""The settings store's reading of Settei.ini against the platform's private-profile functions.

profile-differential-check writes a few hundred generated files (a fixed seed), reads each with
the store's own code and with GetPrivateProfileStringA / GetPrivateProfileIntA, and accepts a
difference only when one of the store's documented decisions accounts for it. It then writes the
store's keys into the files no decision touches and has the platform read them back."""

import re
import shutil
import unittest

import harness

CHECK = harness.BUILD / "tests" / "e2e" / "profile-differential-check.exe"
FOLDER = "C:\\pikora-profile-check"
SEED = 20240601
FILES = 300

# Where the store reads a file otherwise than the platform under test, on purpose; the program
# states each reason. A new one must be added here as well, so that it is a decision and not a
# way round a fault.
DOCUMENTED = {
    "number-rule",           # a value is a number only as a whole, 0x/0X hexadecimal included
    "utf8-mark",             # Windows reads a UTF-8 byte order mark as ANSI text; Wine as UTF-8
    "blanks",                # space, tab and vertical tab, as Windows; Wine trims FF and 0x1A too
    "section-bracket",       # a section name ends at the first ']', as Windows; Wine at the last
    "bare-line",             # a line without '=' means nothing; Wine makes it a key with no value
    "odd-byte",              # Wine reads past the odd last byte of a UTF-16 file
    "ansi-through-unicode",  # CP932 bytes kept as they are; the platform converts them and back
    "unicode-to-cp932",      # '?' for what CP932 lacks; the platform's conversion fits or doubles
    "size-bound",            # a file over 1 MiB reads as the defaults
}


class ProfileDifferentialTest(harness.WineTestCase):
    artifacts = "profile-differential"

    def setUp(self):
        self.folder = self.fresh_folder(FOLDER)

    def keep_files_of_the_failures(self, output):
        kept = self.session.artifacts / "files"
        for number in sorted(set(re.findall(r"^\S+ file=(\d+) ", output, re.MULTILINE))):
            source = self.folder / f"f{number}"
            if source.exists():
                shutil.copytree(source, kept / source.name, dirs_exist_ok=True)

    def test_every_difference_from_the_platform_is_a_documented_decision(self):
        status, output = self.session.run(CHECK, FOLDER, SEED, FILES)
        if status != 0:
            self.keep_files_of_the_failures(output)
        decisions = set(re.findall(r"^decision ([\w-]+): ", output, re.MULTILINE))
        self.assertEqual(decisions, DOCUMENTED)

        problems = "\n".join(line for line in output.splitlines()
                             if not line.startswith("decision "))
        self.assertEqual(status, 0, problems)
        self.assertRegex(output, r"(?m)^unexplained 0$")
        self.assertRegex(output, r"(?m)^write-failed 0$")

        kinds = dict(re.findall(r"(\S+) (\d+)", re.search(r"(?m)^files \d+:(.*)$", output)[1]))
        self.assertEqual(set(kinds), {"cp932", "utf8-mark", "utf16le", "utf16be"}, problems)
        # Writes kept each encoding the store writes in, and the platform read them back.
        writes = dict(re.findall(r"(\S+) (\d+)", re.search(r"(?m)^writes:(.*)$", output)[1]))
        self.assertEqual(set(writes), {"cp932", "utf16le", "utf16be"}, problems)


if __name__ == "__main__":
    unittest.main()
