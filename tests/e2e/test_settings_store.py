"""The settings store on Windows: the shell's Documents folder, Japanese folder names, the
files' code page 932 bytes, and what the saver reads back."""

import shutil
import unittest

import harness

CHECK = harness.BUILD / "tests" / "e2e" / "settings-store-check.exe"


class SettingsStoreTest(harness.WineTestCase):
    def setUp(self):
        self.maker_folder = self.session.documents_folder() / "ソラマメ舎"
        shutil.rmtree(self.maker_folder, ignore_errors=True)

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.maker_folder, ignore_errors=True)

    def test_settings_and_password_round_trip_through_the_documents_folder(self):
        status, output = self.session.run(CHECK)
        self.assertEqual(status, 0, output)
        lines = output.splitlines()
        self.assertTrue(lines[0].startswith("folder C:\\users\\"), lines[0])
        self.assertTrue(lines[0].endswith("\\Documents\\ソラマメ舎\\PikoraData"), lines[0])
        # Nothing there yet: the saver's defaults.
        self.assertEqual(lines[1], "before flyCount=3 banner=1 "
                         "text=ハエがとまったらマウスを動かして追っ払っておいてください。^_^ "
                         "password=0")
        self.assertEqual(lines[2], "after flyCount=4 banner=0 text=ハエに伝言「こんにちは」 "
                                   "password=1")
        self.assertEqual(lines[3], "password-matches=1")

        data = self.maker_folder / "PikoraData"
        self.assertEqual(
            (data / "Settei.ini").read_bytes(),
            "[FlyCount]\r\nValue=4\r\n[Dengon]\r\nUse=0\r\nText=ハエに伝言「こんにちは」\r\n"
            "[PassWord]\r\nUse=1\r\n".encode("cp932"))
        record = (data / "record.dat").read_bytes()
        self.assertEqual(len(record), 408)
        self.assertEqual(int.from_bytes(record[400:404], "little"), 6)
        self.assertNotIn(b"Fly42!", record, "the password is stored scrambled")
        self.assertEqual(sorted(p.name for p in data.iterdir()), ["Settei.ini", "record.dat"],
                         "no temporary file is left behind")


if __name__ == "__main__":
    unittest.main()
