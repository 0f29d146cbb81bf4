"""End-to-end harness: Windows programs under Wine, and native X11 programs, on a private
virtual X display.

An XSession starts the display and drives it; a WineSession, one of them, starts Xvfb on a free display and a wineserver for a private Wine prefix, runs
programs, takes screenshots, types keys and moves the mouse with xdotool, and reads files in
the prefix. When it closes it ends exactly what it started, by process id: the programs, the
wineserver of its own prefix (which takes that prefix's helper processes with it) and Xvfb.
A session on several monitors runs the X.Org server with its dummy video driver instead, one
RandR output a monitor: Xvfb cannot give Wine more than one.

WineTestCase is the base of the test classes: one session for each class, on the Windows build,
the prefix and the artifacts folder that the environment names.

The environment: PIKORA_WINDOWS_BUILD (the Windows build folder, default build/windows),
PIKORA_NATIVE_BUILD (the native build folder, for tests that compare with the software device,
default build/native), PIKORA_RELEASE_BUILD (the native Release build with the Debian package,
default build/bench), PIKORA_WINE_PREFIX (default build/wine-prefix) and PIKORA_E2E_ARTIFACTS
(screenshots, logs and pictures the tests keep, default build/e2e-artifacts).
"""

import contextlib
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
# A colour no program of ours paints, so that a screenshot tells the bare desktop apart.
DESKTOP_COLOUR = (0x33, 0x66, 0xCC)

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("PIKORA_WINDOWS_BUILD", REPO / "build" / "windows"))
NATIVE_BUILD = Path(os.environ.get("PIKORA_NATIVE_BUILD", REPO / "build" / "native"))
# The native Release build (the bench preset's), which makes the Linux program's Debian package.
RELEASE_BUILD = Path(os.environ.get("PIKORA_RELEASE_BUILD", REPO / "build" / "bench"))
PREFIX = Path(os.environ.get("PIKORA_WINE_PREFIX", REPO / "build" / "wine-prefix"))
ARTIFACTS = Path(os.environ.get("PIKORA_E2E_ARTIFACTS", REPO / "build" / "e2e-artifacts"))
# Changes when the way a prefix is made changes, so that a cached prefix is made anew.
PREFIX_VERSION = "4\n"

# The registry settings Wine needs here: no window manager to wait for when a window is
# destroyed, the Japanese UI fonts mapped to the IPA fonts Debian ships, and Direct3D without
# its command-stream thread, which busy-waits and on two cores slows everything else (and makes
# a program's own processor use unmeasurable). Text files open with the text editor, as on
# Windows: this Wine's registry has the editor's file type but not the ".txt" link to it.
WINE_REGISTRY = r"""Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Direct3D]
"csmt"=dword:00000000

[HKEY_CLASSES_ROOT\.txt]
@="txtfile"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"""

# The X.Org server on its dummy video driver, for a session on several monitors: no devices
# (no input but xdotool's), no console to switch, sync ranges wide enough for any mode, and a
# screen as large as the monitors' bounding box.
XORG_DUMMY_CONFIG = """Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual {width} {height}
    EndSubSection
EndSection
"""


def wine_environment(prefix, display=None):
    env = dict(os.environ)
    env.update(
        WINEPREFIX=str(prefix),
        WINEARCH="win64",
        WINEDLLOVERRIDES="mscoree,mshtml=",
        WINEDEBUG="-all",
        LC_ALL="ja_JP.UTF-8",
    )
    if display is not None:
        env["DISPLAY"] = display
    return env


def ensure_wine_prefix(prefix):
    """Makes the private prefix once; later calls find its stamp and return at once."""
    prefix = Path(prefix).resolve()  # Wine accepts only an absolute prefix
    stamp = prefix / ".pikora-prefix-ready"
    if stamp.exists() and stamp.read_text() == PREFIX_VERSION:
        return prefix
    if prefix.exists():
        shutil.rmtree(prefix)
    prefix.parent.mkdir(parents=True, exist_ok=True)
    env = wine_environment(prefix)
    env.pop("DISPLAY", None)  # no window is needed to make a prefix
    subprocess.run(["wineboot", "-i"], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    fonts = prefix / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for font in Path("/usr/share/wine/fonts").glob("*"):
        shutil.copy2(font, fonts / font.name)
    with tempfile.TemporaryDirectory() as scratch:
        reg = Path(scratch) / "pikora.reg"
        reg.write_bytes(b"\xff\xfe" + WINE_REGISTRY.replace("\n", "\r\n").encode("utf-16-le"))
        subprocess.run(["wine", "reg", "import", str(reg)], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    _make_user_folders_private(prefix)
    stamp.write_text(PREFIX_VERSION)
    return prefix


def _make_user_folders_private(prefix):
    """Wine links the user's Documents, Desktop and the like to the real home folder; the
    programs under test must write inside the prefix only."""
    for users in (prefix / "drive_c" / "users").iterdir():
        for folder in users.iterdir():
            if folder.is_symlink():
                folder.unlink()
                folder.mkdir()


@dataclass
class Window:
    id: int
    name: str
    x: int
    y: int
    width: int
    height: int


@dataclass
class Control:
    kind: str  # the window class
    id: int
    visible: bool
    enabled: bool
    checked: bool
    default: bool  # a push button drawn as the one Enter presses
    bounds: tuple  # x, y, width, height in the window's client area
    text: str


class Screenshot:
    """The screen's pixels, read from a binary PPM."""

    def __init__(self, ppm):
        fields = []
        position = 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            if ppm[position:position + 1] == b"#":
                position = ppm.index(b"\n", position) + 1
                continue
            end = position
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[position:end])
            position = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        self.width = int(fields[1])
        self.height = int(fields[2])
        self.pixels = ppm[position + 1:position + 1 + self.width * self.height * 3]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def count(self, colour, region=None):
        left, top, right, bottom = region or (0, 0, self.width, self.height)
        wanted = bytes(colour)
        return sum(
            1 for y in range(top, bottom) for x in range(left, right)
            if self.pixels[(y * self.width + x) * 3:(y * self.width + x) * 3 + 3] == wanted)

    def colours(self):
        """The set of distinct colours on the screen."""
        return {self.pixels[i:i + 3] for i in range(0, len(self.pixels), 3)}

    def box_unlike(self, colour, step=2):
        """The box (left, top, right, bottom) around every pixel that is not `colour`, looking
        at every `step`th pixel of every `step`th row; None when all of them are `colour`."""
        wanted = bytes(colour)
        xs, ys = [], []
        for y in range(0, self.height, step):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(0, self.width, step):
                if row[x * 3:x * 3 + 3] != wanted:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


class XSession:
    """A private X display (Xvfb, or the X.Org server's dummy driver for several monitors) with
    its desktop painted, screenshots, keys and the mouse through xdotool; native programs run on
    it with env(). It ends what it started, by process id."""

    def __init__(self, artifacts=None, width=SCREEN_WIDTH, height=SCREEN_HEIGHT, display=None,
                 xvfb_arguments=(), monitors=None):
        """With `display` (an X display name) the session uses that display as it is;
        otherwise it starts a private Xvfb of width x height and paints its desktop. With
        `monitors`, a list of (x, y, width, height) rectangles on the X screen, the primary
        first, it starts the X.Org server with those monitors instead; width and height are then
        their bounding box's."""
        self.artifacts = Path(artifacts) if artifacts else None
        self.monitors = [tuple(m) for m in monitors] if monitors else None
        if self.monitors:
            width = max(x + w for x, _, w, _ in self.monitors)
            height = max(y + h for _, y, _, h in self.monitors)
        self.width = width
        self.height = height
        self.xvfb_arguments = tuple(xvfb_arguments)  # for example ("-extension", "GLX")
        self._xvfb = None
        self._xorg_folder = None
        self._wallpaper = None
        self.display = display

    # --- life -------------------------------------------------------------------------

    def __enter__(self):
        try:
            if self.display is None and self.monitors:
                self._start_xorg()
            elif self.display is None:
                self._start_display()
                self.paint_desktop(DESKTOP_COLOUR)
            self._start_services()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start_services(self):
        """What a session runs on its display once it is up: nothing here."""

    def _start_display(self):
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset",
             *self.xvfb_arguments],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def _start_xorg(self):
        """The X.Org server with the dummy driver, its screen the monitors' bounding box, and one
        RandR output placed for each monitor. Raises RuntimeError saying why when it does not
        start or does not show the monitors (the server's log is kept in the artifacts)."""
        if shutil.which("Xorg") is None:
            raise RuntimeError("no X.Org server: install xserver-xorg-core and "
                               "xserver-xorg-video-dummy (scripts/ensure-deps.sh test)")
        self._xorg_folder = Path(tempfile.mkdtemp(prefix="pikora-xorg-"))
        config = self._xorg_folder / "xorg.conf"
        log = self._xorg_folder / "Xorg.log"
        config.write_text(XORG_DUMMY_CONFIG.format(width=self.width, height=self.height))
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xorg", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-config", str(config), "-logfile", str(log)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            raise RuntimeError("the X.Org server did not start: " + self._xorg_log_tail(log))
        self.display = f":{number}"

        arguments = ["xrandr", "--fb", f"{self.width}x{self.height}"]
        for index, (x, y, width, height) in enumerate(self.monitors):
            # A mode of that size with the usual blanking, about 60 Hz: the dummy driver takes
            # any timing inside the config's sync ranges.
            mode = f"{width}x{height}_pikora"
            total_x, total_y = width + 256, height + 28
            self._x("xrandr", "--newmode", mode, "%.2f" % (total_x * total_y * 60 / 1e6),
                    *map(str, (width, width + 40, width + 168, total_x,
                               height, height + 1, height + 5, total_y)),
                    "+hsync", "+vsync", check=False)
            self._x("xrandr", "--addmode", f"DUMMY{index}", mode)
            arguments += ["--output", f"DUMMY{index}", "--mode", mode, "--pos", f"{x}x{y}"]
            if index == 0:
                arguments.append("--primary")
        self._x(*arguments)
        wanted = f"Monitors: {len(self.monitors)}"
        deadline = time.monotonic() + 10
        while wanted not in self._x("xrandr", "--listmonitors"):
            if time.monotonic() > deadline:
                raise RuntimeError("the X.Org server does not show the monitors: " +
                                   self._x("xrandr", "--listmonitors"))
            time.sleep(0.25)

    def _xorg_log_tail(self, log):
        if self.artifacts:
            self.artifacts.mkdir(parents=True, exist_ok=True)
            if log.exists():
                shutil.copy2(log, self.artifacts / "Xorg.log")
        lines = log.read_text(errors="replace").splitlines() if log.exists() else []
        errors = [line for line in lines if "(EE)" in line or "Fatal" in line]
        return "\n".join(errors[-5:] or lines[-5:]) or "no log"

    def close(self):
        if self._wallpaper is not None:
            _end_process(self._wallpaper)
            self._wallpaper = None
        if self._xvfb is not None:
            _end_process(self._xvfb)
            self._xvfb = None
        if self._xorg_folder is not None:
            shutil.rmtree(self._xorg_folder, ignore_errors=True)
            self._xorg_folder = None

    def env(self, **changes):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.update(changes)
        return env

    def _x(self, *command, check=True):
        result = subprocess.run(command, env=self.env(), check=check, capture_output=True,
                                timeout=60)
        return result.stdout.decode("utf-8", "replace")

    def paint_desktop(self, colour):
        self._x("xsetroot", "-solid", "#%02x%02x%02x" % colour)

    def show_wallpaper(self, picture):
        """Shows a picture over the whole display, below every window opened after it, as a
        desktop's wallpaper. It stays until the session closes."""
        dump = Path(tempfile.mkdtemp()) / "wallpaper.xwd"
        subprocess.run(["convert", str(picture), f"xwd:{dump}"], check=True)
        self._wallpaper = subprocess.Popen(["xwud", "-in", str(dump), "-noclick"],
                                           env=self.env(), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
        # Shown once the display has drawn it; then the file is no longer needed.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and "xwud" not in self._x(
                "xwininfo", "-root", "-tree", check=False):
            time.sleep(0.1)
        time.sleep(0.5)
        shutil.rmtree(dump.parent, ignore_errors=True)

    def screenshot(self, name=None):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                             check=True, capture_output=True, timeout=60).stdout
        if name and self.artifacts:
            self.artifacts.mkdir(parents=True, exist_ok=True)
            subprocess.run(["convert", "ppm:-", str(self.artifacts / f"{name}.png")],
                           input=ppm, check=True, timeout=60)
        return Screenshot(ppm)

    def key(self, *keys):
        self._x("xdotool", "key", "--delay", "50", *keys)

    def type(self, text):
        self._x("xdotool", "type", "--delay", "50", text)

    def move_mouse(self, x, y):
        self._x("xdotool", "mousemove", str(x), str(y))

    def click(self, button):
        self._x("xdotool", "click", str(button))

    def all_windows(self):
        """Every named top-level window, mapped or not, with its geometry."""
        return self._windows(visible=False)

    def visible_windows(self):
        """Named top-level windows that are mapped, with their outer geometry."""
        return self._windows(visible=True)

    def _windows(self, visible):
        ids = self._x("xdotool", "search", *(["--onlyvisible"] if visible else []),
                      "--maxdepth", "1", "--name", "", check=False).split()
        windows = []
        for window_id in ids:
            geometry = {}
            for line in self._x("xdotool", "getwindowgeometry", "--shell", window_id,
                                check=False).splitlines():
                key, _, value = line.partition("=")
                geometry[key] = value
            if "WIDTH" not in geometry:
                continue  # gone in between
            name = self._x("xdotool", "getwindowname", window_id, check=False).rstrip("\n")
            if not name:
                continue  # Wine's own unnamed desktop-sized window, never painted
            windows.append(Window(int(window_id), name, int(geometry["X"]), int(geometry["Y"]),
                                  int(geometry["WIDTH"]), int(geometry["HEIGHT"])))
        return windows

    def wait_for_window(self, name, limit=60):
        """The first visible window called `name`, waiting up to `limit` seconds for it."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            for window in self.visible_windows():
                if window.name == name:
                    return window
            time.sleep(0.25)
        return None

class WineSession(XSession):
    """An X session with a wineserver for a private Wine prefix: Windows programs run on it."""

    def __init__(self, prefix, artifacts=None, width=SCREEN_WIDTH, height=SCREEN_HEIGHT,
                 display=None, xvfb_arguments=(), monitors=None):
        super().__init__(artifacts, width, height, display, xvfb_arguments, monitors)
        self.prefix = ensure_wine_prefix(prefix)
        self._wineserver = None
        self._programs = []

    # --- life -------------------------------------------------------------------------

    def _start_services(self):
        if self.monitors:
            # Wine reads the monitors when its server starts and keeps them for the session: a
            # server of this prefix left from another display would show that display's.
            subprocess.run(["wineserver", "-k"], env=self.env(), check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self._start_wineserver()

    def _start_wineserver(self):
        # A persistent server keeps program starts fast; it is ours and ends in close().
        self._wineserver = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env())

    def end_programs(self):
        """Ends every program this session started and that is still running."""
        for program in self._programs:
            _end_process(program)
        self._programs.clear()

    def close(self):
        self.end_programs()
        if self._wineserver is not None:
            # Ends our wineserver; Wine's helper processes of this prefix go with it.
            subprocess.run(["wineserver", "-k"], env=self.env(), check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            _end_process(self._wineserver)
            self._wineserver = None
        super().close()

    # --- programs ---------------------------------------------------------------------

    def env(self, **changes):
        env = wine_environment(self.prefix, self.display)
        env.update(changes)
        return env

    def start(self, program, *arguments, env=None):
        """Starts a program; `env` changes variables of its environment (LC_ALL, say)."""
        process = subprocess.Popen(["wine", str(program), *map(str, arguments)],
                                   env=self.env(**(env or {})), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self._programs.append(process)
        return process

    def start_with_debug_output(self, program, *arguments, log):
        """Starts a program with Wine's trace of what it writes to the debugger's output
        (OutputDebugString) kept in the file `log`; debug_output(log) reads the lines back."""
        with open(log, "wb") as trace:
            process = subprocess.Popen(["wine", str(program), *map(str, arguments)],
                                       env=self.env(WINEDEBUG="-all,warn+seh"),
                                       stdout=subprocess.DEVNULL, stderr=trace)
        self._programs.append(process)
        return process

    def run(self, program, *arguments, limit=120):
        """Runs a console program to its end: (exit status, standard output as text)."""
        process = subprocess.Popen(["wine", str(program), *map(str, arguments)],
                                   env=self.env(), stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        self._programs.append(process)
        output, _ = process.communicate(timeout=limit)
        return process.returncode, output.decode("utf-8", "replace").replace("\r\n", "\n")

    @staticmethod
    def wait_exit(process, limit=60):
        """The program's exit status; None if it is still running after `limit` seconds."""
        try:
            return process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            return None

    def window_controls(self, title):
        """The visible top-level window called `title` as window-texts.exe reads it: a dict
        with "client" (width, height) and "controls", a list of Control; None when there is no
        such window."""
        status, output = self.run(BUILD / "tests" / "e2e" / "window-texts.exe", title, limit=60)
        if status != 0:
            return None
        lines = output.splitlines()
        size = lines[0].split()[1]
        controls = []
        for line in lines[1:]:
            kind, ident, visible, enabled, checked, default, bounds, text = line.split("\t", 7)
            text = re.sub(r"\\(.)", lambda m: {"r": "\r", "n": "\n", "t": "\t"}.get(
                m.group(1), m.group(1)), text)
            controls.append(Control(kind, int(ident), visible == "1", enabled == "1",
                                    checked == "1", default == "1",
                                    tuple(map(int, bounds.split(","))), text))
        return {"client": tuple(map(int, size.split("x"))), "controls": controls}

    def set_dpi(self, dpi):
        """The system's DPI for the programs of a session whose desktop has not started yet
        (Wine's desktop keeps the value it started with); None for the default. Wine reads it
        from the user's desktop settings and the machine's fonts."""
        for key in (r"HKCU\Control Panel\Desktop",
                    r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            if dpi is None:
                self.run("reg", "delete", key, "/v", "LogPixels", "/f")
                continue
            # Wine's reg add once failed in a whole run of the tests and passed alone after; a
            # failure that stays says what reg said.
            for _ in range(3):
                status, said = self.run("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD",
                                        "/d", str(dpi), "/f")
                if status == 0:
                    break
                time.sleep(1)
            else:
                raise RuntimeError(f"cannot set LogPixels under {key}: reg ended with {status}, "
                                   f"saying {said.strip()!r}")

    # --- X ----------------------------------------------------------------------------

    # --- files in the prefix ----------------------------------------------------------

    def windows_path(self, path):
        """The Linux path of a "C:\\..." path inside the prefix."""
        drive, _, rest = path.partition(":")
        if drive.upper() != "C":
            raise ValueError(f"only drive C is mapped: {path}")
        return self.prefix / "drive_c" / Path(*[p for p in rest.split("\\") if p])

    def documents_folder(self):
        user = os.environ.get("USER") or os.environ.get("LOGNAME") or "root"
        return self.prefix / "drive_c" / "users" / user / "Documents"


def debug_output(log):
    """The lines a program wrote to the debugger's output, from Wine's trace of its channel
    "seh" (start_with_debug_output), where Wine 8 shows them as C strings of the ANSI code page
    (932 here)."""
    lines = []
    for line in Path(log).read_bytes().decode("latin-1").splitlines():
        match = re.search(r'OutputDebugStringA "(.*)"$', line)
        if match:
            raw = re.sub(r"\\(x[0-9a-fA-F]{2}|.)",
                         lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1).startswith("x")
                         else {"n": "", "t": "\t"}.get(m.group(1), m.group(1)),
                         match.group(1))
            lines.append(raw.encode("latin-1").decode("cp932", "replace"))
    return lines


def password_record(password, shift=123):
    """record.dat holding a password as the settings dialog registers it: 100 codes, the count, the shift."""
    codes = [ord(c) + shift + 1000 for c in password]
    codes += [shift + 1000] * (100 - len(codes))
    return struct.pack("<100iii", *codes, len(password), shift)


# A fly waits 5 to 25 s, then flies in for 80 frames (2 s at 40 frames a second) and lands. The
# flight is counted in frames, so on a machine busy enough to slow the frames it takes longer.
LANDING_LIMIT = 60  # seconds


def wait_for_landed_fly(session, box_of, program=None, limit=LANDING_LIMIT):
    """Takes a screenshot every half second until two in a row show the same box around what is
    not the desktop (`box_of(shot)`, None when nothing is): a landed fly, as a flying one moves
    on. Returns that box and the screenshot. Fails when `program` (a process) ends first or no
    fly lands within `limit` seconds, saying what the screenshots showed; the last one is kept
    as "no-fly-landed"."""
    started = time.monotonic()
    seen, previous = [], None
    while time.monotonic() - started < limit:
        time.sleep(0.5)
        if program is not None and program.poll() is not None:
            raise AssertionError(f"the program ended (exit code {program.returncode}) before a "
                                 f"fly landed; seen: {_runs(seen)}")
        shot = session.screenshot()
        box = box_of(shot)
        seen.append(box)
        if box is not None and box == previous:
            return box, shot
        previous = box
    session.screenshot("no-fly-landed")
    raise AssertionError(f"no fly landed within {limit} s; the screenshots' boxes, in order: "
                         f"{_runs(seen)}")


def _runs(values):
    """Values in order, a run of equal ones written once with its length."""
    runs = []
    for value in values:
        if runs and runs[-1][0] == value:
            runs[-1][1] += 1
        else:
            runs.append([value, 1])
    return ", ".join(f"{value} x{count}" if count > 1 else str(value)
                     for value, count in runs) or "no screenshot yet"


class WineTestCase(unittest.TestCase):
    """One WineSession for all the tests of a class; the programs a test starts end with it."""

    # The class's folder in ARTIFACTS for screenshots and logs; None keeps none.
    artifacts = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        folder = ARTIFACTS / cls.artifacts if cls.artifacts else None
        cls.session = cls.enterClassContext(WineSession(PREFIX, artifacts=folder))

    def tearDown(self):
        self.session.end_programs()
        super().tearDown()

    def fresh_folder(self, windows_path):
        """An empty folder of the prefix, by its Windows path, removed again after the test
        (once its programs have ended)."""
        folder = self.session.windows_path(windows_path)
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        return folder


def wine_path(path):
    """The Windows path of a Linux file: Wine maps the Linux root to drive Z."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


@contextlib.contextmanager
def fresh_prefix():
    """A copy of the test prefix, removed again afterwards: for a test that changes the system
    folder and must not leave anything for the next one."""
    base = ensure_wine_prefix(PREFIX)
    with tempfile.TemporaryDirectory(prefix="pikora-prefix-") as scratch:
        copy = Path(scratch) / "prefix"
        subprocess.run(["cp", "-a", "--reflink=auto", str(base), str(copy)], check=True)
        yield copy


def end_process(process):
    """Ends a process this session or a test started, by its id, and waits for it."""
    _end_process(process)


def _end_process(process):
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
