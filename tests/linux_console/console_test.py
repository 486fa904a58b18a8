#!/usr/bin/env python3
"""korv on the Linux console itself, in a virtual machine.

Debian's kernel boots in QEMU (TCG) on a small initramfs holding busybox, a
statically linked korv and the test's guest scripts; korv runs on tty1 with
TERM=linux, as a user of the console runs it. The keys go in as key events of
the virtual PS/2 keyboard (QMP input-send-event, which can hold Ctrl), and the
screens come back two ways: the cells and attributes of /dev/vcsa1 and the
characters of /dev/vcsu1 through an agent on the second serial port, and the
pixels of QMP screendump.

  console_test.py KORV_STATIC VT_PROBE

Exits 77 when a tool is missing. Every wait is for a condition (a line from the
agent, a cell of the screen, korv waiting for a key), with a time limit.
"""

import glob
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
# The time limits: generous, since TCG on a loaded machine of two cores is slow.
BOOT_LIMIT = 120
WAIT_LIMIT = 30

WHITE, YELLOW = 0x0F, 0x0E
# The advice from a position of zero parity starts with the blank of its number.
LOSING = " From pile  1  remove  1  matches. ----I'm losing....."
# The VGA's cursor lines in a 16-line cell: the console's underline (the PC's
# overwrite cursor and the console's default) and its lower half (insert).
UNDERLINE, LOWER_HALF = (13, 14), (8, 14)
# The VGA's 6-bit colours as QEMU draws them.
WHITE_PIXEL, YELLOW_PIXEL, GREY_PIXEL = (0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0x57), (0xA8, 0xA8, 0xA8)


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def statically_linked(path):
    """Whether an ELF file asks for no program interpreter."""
    with open(path, "rb") as file:
        header = file.read(64)
        if header[:4] != b"\x7fELF" or header[4] != 2:
            return False
        phoff, = struct.unpack_from("<Q", header, 0x20)
        phentsize, phnum = struct.unpack_from("<HH", header, 0x36)
        for index in range(phnum):
            file.seek(phoff + index * phentsize)
            kind, = struct.unpack("<I", file.read(4))
            if kind == 3:  # PT_INTERP
                return False
    return True


def find_tools():
    qemu = shutil.which("qemu-system-x86_64")
    if not qemu:
        skip("qemu-system-x86_64 is not installed (Debian: qemu-system-x86)")
    kernels = sorted(path for path in glob.glob("/boot/vmlinuz-*") if os.access(path, os.R_OK))
    if not kernels:
        skip("no readable kernel in /boot (Debian: linux-image-amd64)")
    busybox = shutil.which("busybox") or "/bin/busybox"
    if not os.path.exists(busybox) or not statically_linked(busybox):
        skip("no statically linked busybox (Debian: busybox-static)")
    if not shutil.which("cpio"):
        skip("cpio is not installed")
    return qemu, kernels[-1], busybox


class Failed(Exception):
    pass


class Checks:
    """Every check counts; a failed one is reported and the run goes on."""

    def __init__(self):
        self.count = 0
        self.failures = []

    def check(self, holds, what):
        self.count += 1
        if not holds:
            self.failures.append(what)
        print(("ok: " if holds else "FAILED: ") + what, flush=True)
        return holds


class Screen:
    """The cells of a virtual terminal, from vt_probe's line."""

    def __init__(self, line):
        fields = line.split()
        self.rows, self.columns = int(fields[1]), int(fields[2])
        # 1-based, as korv counts.
        self.cursor_column, self.cursor_row = int(fields[3]) + 1, int(fields[4]) + 1
        cells = bytes.fromhex(fields[5])
        self.characters = cells[0::2]
        self.attributes = cells[1::2]

    def text(self, row):
        start = (row - 1) * self.columns
        return self.characters[start:start + self.columns].decode("latin-1").rstrip(" ")

    def cursor(self):
        return self.cursor_row, self.cursor_column


def expected_cells(rows, columns, texts, blank):
    """The cells of a screen: blanks in blank, and (row, column, text, attribute)."""
    characters = bytearray(b" " * (rows * columns))
    attributes = bytearray([blank] * (rows * columns))
    for row, column, text, attribute in texts:
        at = (row - 1) * columns + column - 1
        characters[at:at + len(text)] = text.encode("latin-1")
        attributes[at:at + len(text)] = bytes([attribute] * len(text))
    return bytes(characters), bytes(attributes)


def first_difference(shown, wanted, columns):
    """Where two screens first differ, for a message; nothing when they do not."""
    for index, (a, b) in enumerate(zip(shown, wanted)):
        if a != b:
            return " (row %d, column %d: 0x%02x, not 0x%02x)" % (
                index // columns + 1, index % columns + 1, a, b)
    return ""


class Machine:
    """The virtual machine: its QMP monitor and the agent's serial line."""

    def __init__(self, qemu, kernel, busybox, korv, probe, work):
        root = os.path.join(work, "root")
        os.makedirs(os.path.join(root, "bin"))
        shutil.copy(busybox, os.path.join(root, "bin", "busybox"))
        for source, name in ((korv, "korv"), (probe, "vt_probe"),
                             (os.path.join(HERE, "init"), "init"),
                             (os.path.join(HERE, "agent.sh"), "agent.sh")):
            shutil.copy(source, os.path.join(root, name))
            os.chmod(os.path.join(root, name), 0o755)
        initramfs = os.path.join(work, "initramfs.cpio")
        names = subprocess.run(["find", "."], cwd=root, check=True, capture_output=True).stdout
        with open(initramfs, "wb") as archive:
            subprocess.run(["cpio", "-o", "-H", "newc", "--quiet"], cwd=root, input=names,
                           stdout=archive, check=True)
        self.kernel_log = os.path.join(work, "kernel.log")
        agent_socket = os.path.join(work, "agent.sock")
        qmp_socket = os.path.join(work, "qmp.sock")
        self.dump = os.path.join(work, "screen.ppm")
        self.qemu_log = os.path.join(work, "qemu.log")
        self.started = time.monotonic()
        # The kernel's messages go to the first serial port, so tty1 is korv's.
        with open(self.qemu_log, "wb") as log:
            self.process = subprocess.Popen([
                qemu, "-machine", "pc", "-accel", "tcg", "-m", "256", "-nodefaults",
                "-no-user-config", "-vga", "std", "-display", "none", "-no-reboot",
                "-kernel", kernel, "-initrd", initramfs,
                "-append", "console=ttyS0 quiet consoleblank=0",
                "-serial", "file:" + self.kernel_log,
                "-chardev", "socket,id=agent,path=%s,server=on,wait=off" % agent_socket,
                "-serial", "chardev:agent",
                "-qmp", "unix:%s,server=on,wait=off" % qmp_socket],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        try:
            self.agent = self._connect(agent_socket)
            self.qmp = self._connect(qmp_socket)
            self._qmp_line()  # the greeting
            self.monitor("qmp_capabilities")
            self._until_line("READY", BOOT_LIMIT)
        except BaseException:
            self.close()
            raise
        self.boot_seconds = time.monotonic() - self.started

    def _connect(self, path):
        deadline = time.monotonic() + WAIT_LIMIT
        while True:
            if self.process.poll() is not None:
                raise Failed("QEMU ended with status %d" % self.process.returncode)
            try:
                connection = socket.socket(socket.AF_UNIX)
                connection.connect(path)
                connection.settimeout(BOOT_LIMIT)
                return connection.makefile("rwb", buffering=0)
            except (FileNotFoundError, ConnectionRefusedError):
                connection.close()
                if time.monotonic() > deadline:
                    raise Failed("QEMU made no socket " + path)
                time.sleep(0.01)  # the socket is not there yet: poll for it

    def _qmp_line(self):
        line = self.qmp.readline()
        if not line:
            raise Failed("the QMP monitor closed")
        return json.loads(line)

    def monitor(self, command, **arguments):
        self.qmp.write((json.dumps({"execute": command, "arguments": arguments}) + "\n").encode())
        while True:
            reply = self._qmp_line()
            if "error" in reply:
                raise Failed("QMP %s: %s" % (command, reply["error"]))
            if "return" in reply:
                return reply["return"]

    def _until_line(self, wanted, limit):
        deadline = time.monotonic() + limit
        while True:
            line = self.agent.readline().decode("latin-1").rstrip("\r\n")
            if line == wanted:
                return
            if time.monotonic() > deadline:
                raise Failed("no %r from the agent" % wanted)

    def command(self, line):
        """The agent's answer to a command, as lines."""
        self.agent.write((line + "\n").encode())
        answer = []
        while True:
            reply = self.agent.readline()
            if not reply:
                raise Failed("the agent's line closed")
            reply = reply.decode("latin-1").rstrip("\r\n")
            if reply == "END":
                return answer
            answer.append(reply)

    def screen(self):
        return Screen(self.command("screen")[0])

    def glyphs(self):
        return [int(code, 16) for code in self.command("glyphs")[0].split()[1:]]

    def state(self):
        return self.command("state")[0]

    def blocked_in(self):
        return self.command("syscall")[0]

    def keys(self, names, held=(), release=True):
        """Presses keys (QEMU key codes) one after the other, each down and up,
        with the modifiers held around them; they stay held unless release."""
        events = [self._key(name, True) for name in held]
        for name in names:
            events += [self._key(name, True), self._key(name, False)]
        if release:
            events += [self._key(name, False) for name in reversed(held)]
        self.monitor("input-send-event", events=events)

    def release(self, held):
        self.monitor("input-send-event", events=[self._key(name, False) for name in held])

    @staticmethod
    def _key(name, down):
        return {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": name}}}

    def pixels(self):
        """The screen's picture: width, height and the RGB bytes."""
        self.monitor("screendump", filename=self.dump)
        with open(self.dump, "rb") as file:
            data = file.read()
        # "P6\n720 400\n255\n" and the pixels.
        fields = data.split(b"\n", 3)
        width, height = (int(number) for number in fields[1].split())
        return width, height, fields[3]

    def close(self):
        self.process.kill()
        self.process.wait()


KEY_OF_CHARACTER = {" ": "spc", "\r": "ret", "\t": "tab", "\x1b": "esc", "\b": "backspace",
                    ".": "dot", "-": "minus"}


def key_names(text):
    return [KEY_OF_CHARACTER.get(character, character) for character in text]


class ConsoleTest:
    def __init__(self, machine, checks):
        self.machine = machine
        self.checks = checks
        self.before = None

    # Waiting.

    def wait_screen(self, holds, what):
        """The first screen on which the condition holds."""
        deadline = time.monotonic() + WAIT_LIMIT
        while True:
            screen = self.machine.screen()
            if holds(screen):
                return screen
            if time.monotonic() > deadline:
                raise Failed("the screen never showed " + what + "; it shows:\n" +
                             "\n".join(screen.text(row) for row in range(1, screen.rows + 1)))

    def wait_text(self, row, text):
        return self.wait_screen(lambda screen: screen.text(row) == text, "%r on row %d" % (text, row))

    def wait_cursor(self, row, column):
        return self.wait_screen(lambda screen: screen.cursor() == (row, column),
                                "the cursor at %d,%d" % (row, column))

    def wait_reading(self):
        """Until korv waits for a key (its poll), past any pause or discard."""
        deadline = time.monotonic() + WAIT_LIMIT
        while self.machine.blocked_in().split()[0] not in ("7", "271"):
            if time.monotonic() > deadline:
                raise Failed("korv never waited for a key")

    # Typing. Each batch of keys is small enough for the PS/2 keyboard's
    # queue, and the next comes only once korv has shown its effect.

    def type(self, text, row, shown):
        self.machine.keys(key_names(text))
        return self.wait_text(row, shown)

    def key_effect(self, name, held=()):
        """The screen once korv has shown what a key did."""
        before = self.machine.screen()
        def changed():
            return self.wait_screen(
                lambda s: (s.characters, s.cursor()) != (before.characters, before.cursor()),
                "what %s did" % "-".join(list(held) + [name]))
        if held:
            return self.press_held(name, held, changed)
        self.machine.keys([name])
        return changed()

    def press_held(self, name, held, until):
        """A key with a modifier held until korv has shown its effect: korv
        asks the console which modifiers are held when the key comes."""
        self.machine.keys([name], held=held, release=False)
        try:
            return until()
        finally:
            self.machine.release(held)

    # What korv shows.

    def expect_cells(self, screen, texts, blank, what):
        """The cells once korv has drawn its whole frame: the screen that showed
        the awaited text may come from the middle of it (the console takes a
        frame's bytes in pieces), so a screen that differs is read again until
        it matches or the wait's limit passes."""
        characters, attributes = expected_cells(screen.rows, screen.columns, texts, blank)
        deadline = time.monotonic() + WAIT_LIMIT
        while ((screen.characters, screen.attributes) != (characters, attributes) and
               time.monotonic() < deadline):
            screen = self.machine.screen()
        self.checks.check(screen.characters == characters, what + ": the characters" +
                          first_difference(screen.characters, characters, screen.columns))
        self.checks.check(screen.attributes == attributes,
                          what + ": every cell's attribute, blanks included" +
                          first_difference(screen.attributes, attributes, screen.columns))

    def cursor_lines(self, expected, what):
        state = self.machine.state()
        self.checks.check(state.endswith("cursor=%d,%d,on" % expected),
                          what + ": the cursor's scan lines %d to %d (%s)" % (
                              expected + (state.split()[-1],)))

    def wait_cursor_lines(self, expected, what):
        """The cursor's shape once korv has set it and waits for a key."""
        deadline = time.monotonic() + WAIT_LIMIT
        while not self.machine.state().endswith("cursor=%d,%d,on" % expected):
            if time.monotonic() > deadline:
                break
        self.wait_reading()
        self.cursor_lines(expected, what)

    def cursor_picture(self, screen, lines, colour, what):
        """The cursor as QEMU draws it, blinking: several pictures until one
        shows it on its blank cell; its lit pixel rows and their colour."""
        deadline = time.monotonic() + WAIT_LIMIT
        while True:
            width, height, pixels = self.machine.pixels()
            cell_width, cell_height = width // screen.columns, height // screen.rows
            top = (screen.cursor_row - 1) * cell_height
            left = (screen.cursor_column - 1) * cell_width
            lit = {}
            for line in range(cell_height):
                for x in range(cell_width):
                    at = ((top + line) * width + left + x) * 3
                    pixel = tuple(pixels[at:at + 3])
                    if pixel != (0, 0, 0):
                        lit.setdefault(line, set()).add(pixel)
            if lit:
                break
            if time.monotonic() > deadline:
                self.checks.check(False, what + ": the cursor never showed")
                return
        colours = set().union(*lit.values())
        self.checks.check(sorted(lit) == list(range(lines[0], lines[1] + 1)),
                          what + ": the cursor drawn on lines %d to %d (%s)" %
                          (lines + (sorted(lit),)))
        self.checks.check(colours == {colour},
                          what + ": the cursor in %s (%s)" % (
                              "%02X%02X%02X" % colour,
                              ", ".join("%02X%02X%02X" % c for c in sorted(colours))))

    def text_colours(self, row, column, length, colour, what):
        width, height, pixels = self.machine.pixels()
        cell_width, cell_height = width // 80, height // 25
        colours = set()
        for line in range((row - 1) * cell_height, row * cell_height):
            for x in range((column - 1) * cell_width, (column - 1 + length) * cell_width):
                pixel = tuple(pixels[(line * width + x) * 3:(line * width + x) * 3 + 3])
                if pixel != (0, 0, 0):
                    colours.add(pixel)
        self.checks.check(colours == {colour}, what + " drawn in %02X%02X%02X (%s)" % (
            colour + (", ".join("%02X%02X%02X" % c for c in sorted(colours)),)))

    # The runs.

    def start(self):
        self.machine.command("prepare")
        self.before = self.machine.state()
        self.checks.check("kbmode=3 " in self.before and " meta=4 " in self.before,
                          "before korv: the unicode keyboard mode, Alt as an Esc prefix (%s)" %
                          self.before)
        self.machine.command("start")
        # The first question alone on the screen, not the last run's screen.
        screen = self.wait_screen(
            lambda s: s.text(1) == "Piles: ?" and not any(s.text(row) for row in range(2, 26)),
            "the first question")
        self.wait_reading()
        return screen

    def end(self, how, status):
        answer = self.machine.command("wait")
        self.checks.check(answer == ["status %d" % status],
                          "%s: korv ends with status %d (%s)" % (how, status, answer))
        after = self.machine.state()
        before_fields, after_fields = self.before.split(), after.split()
        for name, before_field, after_field in zip(("termios", "keyboard mode", "meta mode",
                                                     "cursor shape"),
                                                    before_fields[1:], after_fields[1:]):
            self.checks.check(before_field == after_field, "%s: the %s as before (%s, %s)" % (
                how, name, before_field, after_field))
        # Below the cursor, and for whatever comes next, the console's own colours.
        screen = self.machine.screen()
        start = (screen.cursor_row - 1) * screen.columns + screen.cursor_column - 1
        self.checks.check(set(screen.attributes[start:]) == {0x07},
                          "%s: from the cursor on, the console's own grey on black" % how)
        self.machine.command("mark")
        marked = self.wait_screen(lambda s: s.characters[start] == ord("#"), "the mark")
        self.checks.check(marked.attributes[start] == 0x07,
                          "%s: the console's default colours are its own again (0x%02x)" % (
                              how, marked.attributes[start]))

    def winning_turn(self):
        """Piles 3, 4, 5: the prompts in 15 on 0, the advice in 14 on 0; the
        stop answer ends the run."""
        screen = self.start()
        self.expect_cells(screen, [(1, 1, "Piles: ? ", WHITE)], WHITE, "the first question")
        self.checks.check(screen.cursor() == (1, 10), "the cursor after the first question")
        self.cursor_lines(UNDERLINE, "overwrite mode")
        self.cursor_picture(screen, UNDERLINE, WHITE_PIXEL,
                            "overwrite mode, on a cell cleared in 15 on 0")
        self.type("3\r", 2, "How many matches, pile 1 should have?")
        self.type("3\r", 4, "How many matches, pile 2 should have?")
        self.type("4\r", 6, "How many matches, pile 3 should have?")
        screen = self.type("5\r", 4, "Press 1 to stop?")
        advice = "From pile  1  remove  2  matches. ----I'm winning....."
        self.expect_cells(screen, [(1, 1, advice, YELLOW), (4, 1, "Press 1 to stop? ", YELLOW)],
                          WHITE, "the winning turn")
        self.checks.check(screen.cursor() == (4, 18), "the cursor after the stop question")
        self.text_colours(1, 1, len(advice), YELLOW_PIXEL, "the advice")
        self.cursor_picture(screen, UNDERLINE, WHITE_PIXEL, "the stop question's cursor")
        self.type("1\r", 4, "Press 1 to stop? 1")
        self.end("the stop answer", 0)

    def losing_turn(self):
        """Piles 1, 2, 3, then Ctrl-C at the stop question: "*Break*" and the
        key wait."""
        self.start()
        self.type("3\r1\r", 4, "How many matches, pile 2 should have?")
        self.type("2\r3\r", 4, "Press 1 to stop?")
        screen = self.wait_cursor(4, 18)
        self.expect_cells(screen, [
            (1, 1, LOSING, YELLOW),
            (4, 1, "Press 1 to stop? ", YELLOW)], WHITE, "the losing turn")
        self.type("7", 4, "Press 1 to stop? 7")
        self.press_held("c", ["ctrl"], lambda: self.wait_text(5, "Hit any key to return to system"))
        self.wait_reading()
        screen = self.machine.screen()
        self.checks.check(screen.text(4) == "Press 1 to stop? 7*Break*",
                          "*Break* right after the typed text (%r)" % screen.text(4))
        self.expect_cells(screen, [
            (1, 1, LOSING, YELLOW),
            (4, 1, "Press 1 to stop? 7*Break*", YELLOW),
            (5, 1, "Hit any key to return to system", YELLOW)], WHITE, "the key wait")
        self.machine.keys(["x"])
        self.end("the break", 0)

    def editing_keys(self):
        """The line editor's keys, the Ctrl forms among them, the insert and
        overwrite cursors and a glyph of the PC set; SIGTERM ends the run."""
        self.start()
        self.type("12 34", 1, "Piles: ? 12 34")
        # Each key, then the answer and the cursor's column it leaves.
        steps = [
            ("left", ["ctrl"], "12 34", 13, "Ctrl-Left: to the start of the word"),
            ("9", [], "12 94", 14, "a digit over the one under the cursor"),
            ("home", [], "12 94", 10, "Home"),
            ("7", [], "72 94", 11, "a digit at the start"),
            ("end", [], "72 94", 15, "End"),
            ("5", [], "72 945", 16, "a digit at the end"),
            ("left", ["ctrl"], "72 945", 13, "Ctrl-Left: to the start of the word"),
            ("left", ["ctrl"], "72 945", 10, "Ctrl-Left: to the start of the word before"),
            ("right", ["ctrl"], "72 945", 13, "Ctrl-Right: to the start of the next word"),
            ("end", ["ctrl"], "72", 13, "Ctrl-End: erased to the end"),
            ("backspace", [], "72", 12, "Backspace: the blank left of the cursor"),
            ("backspace", [], "7", 11, "Backspace: the digit left of the cursor"),
        ]
        for key, held, answer, column, what in steps:
            screen = self.key_effect(key, held)
            self.checks.check((screen.text(1), screen.cursor()) == ("Piles: ? " + answer, (1, column)),
                              "%s (%r, the cursor at column %d)" % (
                                  what, screen.text(1), screen.cursor_column))
        self.machine.keys(["insert"])
        self.wait_cursor_lines(LOWER_HALF, "Ins: insert mode")
        self.cursor_picture(screen, LOWER_HALF, WHITE_PIXEL, "insert mode, on a blank in 15 on 0")
        # Home goes back to overwrite mode; in insert mode the rest moves right.
        self.machine.keys(["home"])
        self.wait_cursor_lines(UNDERLINE, "Home: overwrite mode again")
        self.machine.keys(["insert"])
        self.wait_cursor_lines(LOWER_HALF, "Ins again")
        self.type("12", 1, "Piles: ? 127")
        screen = self.key_effect("delete")
        self.checks.check((screen.text(1), screen.cursor()) == ("Piles: ? 12", (1, 12)),
                          "Del: the digit under the cursor (%r)" % screen.text(1))
        screen = self.key_effect("esc")
        self.checks.check((screen.text(1), screen.cursor()) == ("Piles: ?", (1, 10)),
                          "Esc: the whole answer (%r)" % screen.text(1))
        self.wait_cursor_lines(UNDERLINE, "Esc: overwrite mode again")
        # Ctrl-A is a character: the PC's smiling face, U+263A.
        screen = self.key_effect("a", ["ctrl"])
        self.checks.check(screen.characters[9] == 0x01, "Ctrl-A: the character of code 1 (0x%02x)" %
                          screen.characters[9])
        glyphs = self.machine.glyphs()
        self.checks.check(glyphs[9] == 0x263A, "the glyph of code 1 is U+263A (%x)" % glyphs[9])
        self.machine.command("signal TERM")
        self.end("SIGTERM", 143)

    def labels_and_scrolling(self):
        """Ctrl-T's function-key line, the text area scrolling under it, and
        the line blanked in the yellow of the advice."""
        self.start()
        labels = "".join(str(key).ljust(8) for key in range(1, 11)).rstrip()
        self.press_held("t", ["ctrl"], lambda: self.wait_text(25, labels))
        self.type("12\r", 2, "How many matches, pile 1 should have?")
        for pile in range(1, 11):
            self.type("%d\r" % pile, 2 * pile + 2, "How many matches, pile %d should have?" % (pile + 1))
        # The question for pile 12 ends the text area's last row: it scrolls.
        screen = self.type("11\r", 24, "?")
        texts = [(25, 1, labels, WHITE)]
        for pile in range(1, 13):
            texts.append((2 * pile - 1, 1, "How many matches, pile %d should have?" % pile, WHITE))
            texts.append((2 * pile, 1, "? %d" % pile if pile < 12 else "? ", WHITE))
        self.expect_cells(screen, texts, WHITE, "twelve piles, scrolled under the labels")
        screen = self.type("12\r", 8, "Press 1 to stop?")
        texts = [(25, 1, labels, WHITE), (8, 1, "Press 1 to stop? ", YELLOW)]
        for row, pile in enumerate(range(8, 13), start=1):
            amount = 12 if pile == 12 else 4
            texts.append((row, 1, "From pile  %d  remove  %d  matches. ----I'm winning....." %
                          (pile, amount), YELLOW))
        self.expect_cells(screen, texts, WHITE, "the advice for twelve piles, with the labels")
        self.press_held("t", ["ctrl"], lambda: self.wait_text(25, ""))
        screen = self.machine.screen()
        self.checks.check(set(screen.attributes[24 * 80:]) == {YELLOW},
                          "the hidden labels blanked in 14 on 0")
        self.type("1\r", 8, "Press 1 to stop? 1")
        self.end("the stop answer after the labels", 0)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    korv, probe = sys.argv[1:]
    qemu, kernel, busybox = find_tools()
    checks = Checks()
    began = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="korv-console-") as work:
        machine = None
        try:
            machine = Machine(qemu, kernel, busybox, korv, probe, work)
            print("booted %s to the agent in %.1f s" % (os.path.basename(kernel),
                                                         machine.boot_seconds), flush=True)
            test = ConsoleTest(machine, checks)
            for run in (test.winning_turn, test.losing_turn, test.editing_keys,
                        test.labels_and_scrolling):
                try:
                    run()
                except Failed as failure:
                    # The next run starts afresh.
                    checks.check(False, "%s: %s" % (run.__name__, failure))
        except (Failed, OSError, socket.timeout) as failure:
            checks.check(False, str(failure))
            for name in ("qemu.log", "kernel.log"):
                if os.path.exists(os.path.join(work, name)):
                    with open(os.path.join(work, name), errors="replace") as log:
                        print("%s:\n%s" % (name, log.read()[-3000:]))
        finally:
            if machine:
                machine.close()
    print("%d checks, %d failed, in %.1f s" % (checks.count, len(checks.failures),
                                               time.monotonic() - began))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
