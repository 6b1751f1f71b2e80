#!/usr/bin/env python3
"""The desktop program under a real X server and window manager.

Starts Xvfb and openbox on a private display, starts fenrik with the sample
logs, opens every window from the keyboard as a user would, and checks with
xdotool, xwininfo and xprop that each window has its title and lies with its
whole frame on the screen, that Qt's Japanese texts are loaded, that a typed
path is taken on one Return, that a date typed as year Tab month Tab day is
the date applied, and that the window can be resized (its size is saved).

Usage: real_window_test.py FENRIK SAMPLES_DIR
Exit 77 (skipped) when no X server can be started. With FENRIK_WINDOW_SHOTS
set to a folder, a picture of the screen is saved there as each window
opens (scripts/screenshot --windows uses this).
"""

import datetime
import glob
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SCREEN_W, SCREEN_H = 800, 600
# seconds for anything to happen on a slow, loaded machine (longer for a
# sanitized build, whose test sets FENRIK_WAIT_SCALE)
WAIT = 60 * float(os.environ.get("FENRIK_WAIT_SCALE", "1"))

MAIN_TITLE = "Ｆenrik NIFTY ログユーティリティ   Ver 0.11"
APP_TITLE = "FENRIK 発言集計/タイトルリスト作成 "

failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def log(message):
    print(message, flush=True)


def poll(what, probe, timeout=WAIT, interval=0.2):
    """Calls probe() until it returns something true; that value, or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            log("timed out waiting for " + what)
            return None
        time.sleep(interval)


class Display:
    """Xvfb and openbox on a display of our own, ended by process ID."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.processes = []
        self.env = None

    def start(self):
        if shutil.which("Xvfb") is None:
            return "Xvfb is not installed"
        # Xvfb picks a free display number itself and reports it (-displayfd):
        # no race with other X servers starting on the machine meanwhile.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.scratch, "xvfb.log"), "w"))
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n") and time.monotonic() < deadline and xvfb.poll() is None:
            ready, _, _ = select.select([read_end], [], [], 1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if number.strip().isdigit() and xvfb.poll() is None:
            self.env = dict(os.environ, DISPLAY=":" + number.strip().decode())
            self.env.pop("WAYLAND_DISPLAY", None)
        if self.env is None:
            return "Xvfb did not start"
        if shutil.which("openbox") is None:
            return "openbox is not installed"
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.scratch, "openbox.log"), "w"))
        self.processes.append(openbox)
        if not poll("openbox", lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])):
            return "openbox did not start"
        return None

    def run(self, command):
        try:
            return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=WAIT).stdout
        except subprocess.TimeoutExpired:
            return ""

    @staticmethod
    def stop_process(process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def stop(self):
        for process in reversed(self.processes):
            self.stop_process(process)


class Desktop:
    """What the tests ask of the X server: windows by title, their frames, keys."""

    def __init__(self, display):
        self.display = display

    def windows_titled(self, title):
        """Visible windows whose title is exactly `title`."""
        pattern = "^" + re.escape(title) + "$"
        ids = self.display.run(["xdotool", "search", "--onlyvisible", "--name", pattern]).split()
        return [i for i in ids if self.title(i) == title]

    def title(self, window):
        return self.display.run(["xdotool", "getwindowname", window]).rstrip("\n")

    def wait_window(self, title):
        found = poll("window '%s'" % title, lambda: self.windows_titled(title))
        return found[0] if found else None

    def wait_gone(self, window, title):
        return poll("window '%s' to close" % title, lambda: window not in self.windows_titled(title))

    def frame(self, window):
        """(x, y, width, height) of the window with its window-manager frame, once stable."""
        def read():
            info = self.display.run(["xwininfo", "-id", window])
            extents = self.display.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"])
            numbers = {}
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                match = re.search(r"^\s*" + key + r":\s*(-?\d+)", info, re.M)
                if not match:
                    return None
                numbers[key] = int(match.group(1))
            match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
            if not match:
                return None
            left, right, top, bottom = (int(v) for v in match.groups())
            return (numbers["Absolute upper-left X"] - left, numbers["Absolute upper-left Y"] - top,
                    numbers["Width"] + left + right, numbers["Height"] + top + bottom)

        last = [None]

        def stable():
            now = read()
            settled = now is not None and now == last[0]
            last[0] = now
            return now if settled else None

        return poll("the frame of window %s" % window, stable, interval=0.3)

    def check_on_screen(self, window, title):
        frame = self.frame(window)
        if frame is None:
            fail("'%s': no frame found" % title)
            return
        x, y, w, h = frame
        log("'%s': frame %d,%d %dx%d" % (title, x, y, w, h))
        if x < 0 or y < 0 or x + w > SCREEN_W or y + h > SCREEN_H:
            fail("'%s': frame %d,%d %dx%d is not wholly on the %dx%d screen" % (title, x, y, w, h, SCREEN_W, SCREEN_H))

    def activate(self, window):
        self.display.run(["xdotool", "windowactivate", "--sync", window])
        poll("window %s to be active" % window,
             lambda: self.display.run(["xdotool", "getactivewindow"]).strip() == window, 20)

    def shoot(self, name):
        """A picture of the whole screen, frames included, when pictures are asked for."""
        folder = os.environ.get("FENRIK_WINDOW_SHOTS")
        if folder:
            time.sleep(1)  # let the window paint
            self.display.run(["import", "-window", "root", os.path.join(folder, name + ".png")])

    def client_origin(self, window):
        info = self.display.run(["xwininfo", "-id", window])
        x = re.search(r"Absolute upper-left X:\s*(-?\d+)", info)
        y = re.search(r"Absolute upper-left Y:\s*(-?\d+)", info)
        return (int(x.group(1)), int(y.group(1))) if x and y else None

    def click(self, x, y, repeat=1):
        self.display.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self.display.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "120", "1"])

    def keys(self, *keys):
        for key in keys:
            self.display.run(["xdotool", "key", "--clearmodifiers", "--delay", "80", key])
            time.sleep(0.25)

    def type(self, text):
        self.display.run(["xdotool", "type", "--clearmodifiers", "--delay", "60", text])


def open_and_check(desktop, main, title, keys, close_keys=("Escape",), shot=None):
    """Opens a window from the main window by `keys`, checks its title and frame, closes it."""
    desktop.activate(main)
    desktop.keys(*keys)
    window = desktop.wait_window(title)
    if window is None:
        fail("'%s' did not open (keys %s)" % (title, " ".join(keys)))
        return None
    desktop.check_on_screen(window, title)
    if shot:
        desktop.shoot(shot)
    if close_keys:
        desktop.activate(window)
        desktop.keys(*close_keys)
        if not desktop.wait_gone(window, title):
            fail("'%s' did not close with %s" % (title, " ".join(close_keys)))
    return window


def ini_values(path):
    values, section = {}, ""
    with open(path, encoding="utf-8", errors="replace") as ini:
        for line in ini:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].upper()
            elif "=" in line:
                key, value = line.split("=", 1)
                values[section + "/" + key.upper()] = value
    return values


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    fenrik, samples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for tool in ("xdotool", "xwininfo", "xprop"):
        if shutil.which(tool) is None:
            print("FAIL: %s is not installed (scripts/install-deps installs it)" % tool)
            return 1
    scratch = tempfile.mkdtemp(prefix="fenrik-real-window-")
    display = Display(scratch)
    program = None
    try:
        problem = display.start()
        if problem and display.env is None:
            print("SKIP: no X server could be started: " + problem)
            return SKIP
        if problem:
            fail(problem)
            return 1
        desktop = Desktop(display)

        # A private home, settings folder and runtime folder: the user's own
        # settings and a running Fenrik of theirs are never touched.
        home = os.path.join(scratch, "home")
        runtime = os.path.join(scratch, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
                   QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="")
        env.pop("FENRIK_SCREENSHOT", None)
        if "ASAN_OPTIONS" in env:
            # libxcb's event thread hands strndup a reply that is not
            # NUL-terminated within its length (clang's runtime reports the
            # read past it); the fault is the library's, not Fenrik's.
            env["ASAN_OPTIONS"] += ":intercept_strndup=0"
        logs = sorted(glob.glob(os.path.join(samples, "*.log")))
        extra = os.path.join(scratch, "typed", "EXTRA.LOG")
        os.makedirs(os.path.dirname(extra))
        shutil.copy(logs[0], extra)
        program = subprocess.Popen([fenrik] + logs, env=env, cwd=scratch,
                                   stdout=open(os.path.join(scratch, "fenrik.log"), "w"), stderr=subprocess.STDOUT)

        main_window = desktop.wait_window(MAIN_TITLE)
        if main_window is None:
            fail("the main window did not open")
            return 1
        desktop.check_on_screen(main_window, MAIN_TITLE)

        # Qt's own texts in Japanese, whatever the locale (C.UTF-8 here).
        maps = open("/proc/%d/maps" % program.pid).read()
        if "qtbase_ja.qm" not in maps:
            fail("Qt's Japanese translations (qtbase_ja.qm) are not loaded")

        # A message box: nothing ticked, run.
        open_and_check(desktop, main_window, APP_TITLE, ["alt+r", "g"], ["Return"], shot="message-box")
        # The processing window (with the main window at the top of the screen
        # it is taller than the room above and below it).
        open_and_check(desktop, main_window, "FENRIK ログ加工出力 設定", ["alt+r", "p"], shot="processing")
        open_and_check(desktop, main_window, "発言集計ｵﾌﾟｼｮﾝ設定", ["alt+r", "o"], shot="options")
        open_and_check(desktop, main_window, " AirCraft97 ログフォルダ 指定", ["alt+f", "r", "a"], shot="aircraft-picker")
        open_and_check(desktop, main_window, "Fenrik ヘルプ", ["F1"], shot="help")
        open_and_check(desktop, main_window, "ﾊﾞｰｼﾞｮﾝ情報", ["alt+h", "a"], ["Return"], shot="about")

        # The period window: a date typed as year Tab month Tab day, then OK.
        period = open_and_check(desktop, main_window, "集計期間の指定", ["alt+o", "c", "p", "d"], None, shot="period")
        if period:
            desktop.activate(period)
            desktop.type("1999")
            desktop.keys("Tab")
            desktop.type("12")
            desktop.keys("Tab")
            desktop.type("25")
            desktop.keys("Return")
            if not desktop.wait_gone(period, "集計期間の指定"):
                fail("the period window did not close with Return")

        # The file dialog: a full path typed in the file name field is taken
        # on one Return.
        dialog = open_and_check(desktop, main_window, "ﾛｸﾞﾌｧｲﾙの選択", ["alt+f", "r", "f"], None, shot="file-dialog")
        if dialog:
            desktop.activate(dialog)
            desktop.keys("ctrl+a")
            desktop.type(extra)
            time.sleep(1)  # the completion list opens meanwhile
            desktop.keys("Return")
            if not desktop.wait_gone(dialog, "ﾛｸﾞﾌｧｲﾙの選択"):
                fail("the file dialog did not take the typed path on one Return")
                desktop.keys("Escape", "Escape")

        # The main window can be resized, and maximised from its title bar;
        # the size it returns to is the one kept.
        desktop.activate(main_window)
        display.run(["xdotool", "windowsize", "--sync", main_window, "760", "520"])
        poll("the main window to grow", lambda: (desktop.frame(main_window) or (0, 0, 0, 0))[2] >= 760, 20)
        if os.environ.get("FENRIK_WINDOW_SHOTS"):
            # A title tree of every sample in the grown view: tick all ("全選択"
            # at 30,41 of the client area below the menu bar), then run.
            origin = desktop.client_origin(main_window)
            if origin:
                desktop.click(origin[0] + 30, origin[1] + 18 + 41)
                desktop.activate(main_window)
                desktop.keys("alt+r", "t")
                time.sleep(3)
        display.run(["xdotool", "windowmove", "--sync", main_window, "20", "40"])
        normal = poll("the main window to move", lambda: (desktop.frame(main_window) or (0, 0))[:2] != (0, 0) and
                      desktop.frame(main_window), 20)
        frame = desktop.frame(main_window)
        if frame:
            desktop.click(frame[0] + frame[2] // 3, frame[1] + 6, repeat=2)
        grown = poll("the main window to be maximised",
                     lambda: (desktop.frame(main_window) or (0, 0, 0, 0))[2] >= SCREEN_W - 2, 20)
        if not grown:
            fail("the main window could not be maximised")
        desktop.check_on_screen(main_window, MAIN_TITLE + " (maximised)")
        desktop.shoot("main-maximised")

        # Closing writes the settings: the date typed, the size, the file added.
        desktop.activate(main_window)
        desktop.keys("alt+c")
        try:
            program.wait(WAIT)
        except subprocess.TimeoutExpired:
            fail("fenrik did not end on its Close button")
            return 1
        ini_path = os.path.join(home, "config", "fenrik", "FENRIK.INI")
        if not os.path.exists(ini_path):
            fail("no settings file was written")
            return 1
        ini = ini_values(ini_path)
        today = datetime.date.today().strftime("%Y/%m/%d")
        if ini.get("DATE/FROM") != "1999/12/25" or ini.get("DATE/TO") != today:
            fail("typed date: DATE/FROM=%s TO=%s, expected 1999/12/25 and %s"
                 % (ini.get("DATE/FROM"), ini.get("DATE/TO"), today))
        if ini.get("OPT/KIKAN") != "1":
            fail("the period was not applied (OPT/KIKAN=%s)" % ini.get("OPT/KIKAN"))
        if ini.get("POS/WIDTH") != "760" or ini.get("POS/HEIGHT") != "520" or ini.get("POS/MAXIMIZED") != "1":
            fail("size kept as %sx%s maximised %s, expected 760x520 maximised 1"
                 % (ini.get("POS/WIDTH"), ini.get("POS/HEIGHT"), ini.get("POS/MAXIMIZED")))
        # Within the frame's border: a maximised window has none, so the
        # border of the normal frame is not known then.
        left, top = int(ini.get("POS/LEFT", "-99")), int(ini.get("POS/TOP", "-99"))
        if normal and (abs(left - normal[0]) > 2 or abs(top - normal[1]) > 2):
            fail("place kept as %d,%d, expected the frame's %d,%d before maximising"
                 % (left, top, normal[0], normal[1]))
        if extra not in [ini.get("ENV/LOGFILE%02d" % i) for i in range(1, 21)]:
            fail("the typed path was not added to the list")
    finally:
        if program is not None and program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(20)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        display.stop()
        if failures:
            for name in ("fenrik.log", "openbox.log", "xvfb.log"):
                path = os.path.join(scratch, name)
                if os.path.exists(path):
                    log("--- " + name + "\n" + open(path, errors="replace").read()[-3000:])
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        log("%d check(s) failed" % len(failures))
        return 1
    log("all windows checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
