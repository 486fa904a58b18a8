#!/usr/bin/env python3
"""Pictures of korv's screen for the README, taken from a real run in tmux.

Starts korv in a private tmux server with an 80x25 pane, types a position,
waits until the advice is on the screen, captures the pane with its colours
and draws it as an SVG in the PC text palette. Needs only python3 and tmux.

    tools/screenshot.py [path/to/korv] [output directory]

Defaults: build/korv and docs/screens, both beside this script's folder.
"""

import html
import os
import re
import subprocess
import sys
import tempfile
import time

COLUMNS = 80
ROWS = 25
CELL_WIDTH = 10
CELL_HEIGHT = 20
FONT_SIZE = 16
MARGIN = 8

# The sixteen PC text colours, by PC colour number.
PC_PALETTE = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
]
# ANSI colour n (30+n, 40+n) is PC colour ANSI_TO_PC[n]: the two orders of red and blue differ.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
DEFAULT_FOREGROUND = PC_PALETTE[7]
DEFAULT_BACKGROUND = PC_PALETTE[0]

# The screens: keys typed (each answer ends with Enter) and the text that shows the turn is done.
SCREENS = [
    ("winning.svg", ["3", "3", "4", "5"], "From pile  1  remove  2  matches. ----I'm winning....."),
    ("losing.svg", ["3", "1", "2", "3"], " From pile  1  remove  1  matches. ----I'm losing....."),
]


def xterm_256_colour(index):
    """The colour of entry index of the 256-colour table: PC colours first, then the cube and greys."""
    if index < 8:
        return PC_PALETTE[ANSI_TO_PC[index]]
    if index < 16:
        return PC_PALETTE[ANSI_TO_PC[index - 8] + 8]
    if index < 232:
        levels = [0, 95, 135, 175, 215, 255]
        index -= 16
        return "#%02x%02x%02x" % (levels[index // 36], levels[index // 6 % 6], levels[index % 6])
    grey = 8 + 10 * (index - 232)
    return "#%02x%02x%02x" % (grey, grey, grey)


class Pen:
    """The colours and attributes the next character is drawn with."""

    def __init__(self):
        self.foreground = None  # None: the terminal's default
        self.background = None
        self.bold = False
        self.reverse = False

    def colours(self):
        foreground = self.foreground or DEFAULT_FOREGROUND
        background = self.background or DEFAULT_BACKGROUND
        if self.bold and foreground in PC_PALETTE[:8]:
            foreground = PC_PALETTE[PC_PALETTE.index(foreground) + 8]
        if self.reverse:
            foreground, background = background, foreground
        return foreground, background


def colour_of(values):
    """The colour of the parts after 38 or 48 (5;n or 2;r;g;b), and how many parts it took."""
    if values[:1] == [5] and len(values) >= 2:
        return xterm_256_colour(values[1] & 0xFF), 2
    if values[:1] == [2] and len(values) >= 4:
        return "#%02x%02x%02x" % tuple(v & 0xFF for v in values[1:4]), 4
    return None, len(values)


def apply_sgr(pen, parameters):
    """Changes pen by one SGR sequence's parameters (the text between ESC [ and m)."""
    groups = parameters.split(";")
    i = 0
    while i < len(groups):
        parts = groups[i].split(":")
        code = int(parts[0]) if parts[0] else 0
        if code in (38, 48):
            if len(parts) > 1:
                # The colon form, one group: 38:5:n, 38:2:r:g:b or 38:2::r:g:b with a colour space.
                values = [int(part) if part else 0 for part in parts[1:]]
                if values[:1] == [2] and len(values) == 5:
                    del values[1]
                colour, _ = colour_of(values)
            else:
                values = [int(group) if group else 0 for group in groups[i + 1:i + 5]]
                colour, used = colour_of(values)
                i += used
            if code == 38:
                pen.foreground = colour
            else:
                pen.background = colour
        elif code == 0:
            pen.__init__()
        elif code == 1:
            pen.bold = True
        elif code == 22:
            pen.bold = False
        elif code == 7:
            pen.reverse = True
        elif code == 27:
            pen.reverse = False
        elif 30 <= code <= 37:
            pen.foreground = PC_PALETTE[ANSI_TO_PC[code - 30]]
        elif 40 <= code <= 47:
            pen.background = PC_PALETTE[ANSI_TO_PC[code - 40]]
        elif 90 <= code <= 97:
            pen.foreground = PC_PALETTE[ANSI_TO_PC[code - 90] + 8]
        elif 100 <= code <= 107:
            pen.background = PC_PALETTE[ANSI_TO_PC[code - 100] + 8]
        elif code == 39:
            pen.foreground = None
        elif code == 49:
            pen.background = None
        i += 1


SEQUENCE = re.compile(r"\x1b\[([0-9;:]*)([A-Za-z])|\x1b[()][0-9A-Za-z]|\x1b.")


def parse_capture(text):
    """The rows of (character, foreground, background) cells of a capture-pane -p -e output."""
    pen = Pen()
    rows = []
    for line in text.split("\n")[:ROWS]:
        cells = []
        position = 0
        for match in SEQUENCE.finditer(line):
            for character in line[position:match.start()]:
                cells.append((character,) + pen.colours())
            if match.group(2) == "m":
                apply_sgr(pen, match.group(1))
            position = match.end()
        for character in line[position:]:
            cells.append((character,) + pen.colours())
        # Cells past the end of a captured line are blank in the default colours.
        cells = cells[:COLUMNS]
        cells += [(" ", DEFAULT_FOREGROUND, DEFAULT_BACKGROUND)] * (COLUMNS - len(cells))
        rows.append(cells)
    while len(rows) < ROWS:
        rows.append([(" ", DEFAULT_FOREGROUND, DEFAULT_BACKGROUND)] * COLUMNS)
    return rows


def runs(cells, key):
    """The row split into (first column, cells) runs of equal key(cell)."""
    start = 0
    for column in range(1, len(cells) + 1):
        if column == len(cells) or key(cells[column]) != key(cells[start]):
            yield start, cells[start:column]
            start = column


def text_runs(cells):
    """The row's (first column, text, colour) runs of one foreground colour, blanks trimmed at both ends.

    A blank shows no foreground, so it joins the run it stands in: a line of one colour is one run.
    """
    colours = []
    last = None
    for character, foreground, _ in cells:
        if character != " ":
            last = foreground
        colours.append(last)
    for column, run in runs(list(zip(cells, colours)), lambda pair: pair[1]):
        text = "".join(cell[0] for cell, _ in run)
        stripped = text.lstrip(" ")
        column += len(text) - len(stripped)
        stripped = stripped.rstrip(" ")
        if stripped:
            yield column, stripped, run[0][1]


def render_svg(rows, cursor):
    """The SVG text of the screen; cursor is (column, row) from 0, or None when hidden."""
    width = COLUMNS * CELL_WIDTH + 2 * MARGIN
    height = ROWS * CELL_HEIGHT + 2 * MARGIN
    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (width, height, width, height),
        '<rect width="100%%" height="100%%" fill="%s"/>' % DEFAULT_BACKGROUND,
        '<g font-family="DejaVu Sans Mono, Consolas, Menlo, monospace" font-size="%d">' % FONT_SIZE,
    ]
    for number, cells in enumerate(rows):
        top = MARGIN + number * CELL_HEIGHT
        for column, run in runs(cells, lambda cell: cell[2]):
            if run[0][2] != DEFAULT_BACKGROUND:
                out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                           % (MARGIN + column * CELL_WIDTH, top, len(run) * CELL_WIDTH, CELL_HEIGHT, run[0][2]))
        # textLength keeps every character on its cell whatever the font's width.
        for column, text, colour in text_runs(cells):
            out.append('<text x="%d" y="%d" fill="%s" textLength="%d" lengthAdjust="spacingAndGlyphs" '
                       'xml:space="preserve">%s</text>'
                       % (MARGIN + column * CELL_WIDTH, top + CELL_HEIGHT - 5, colour,
                          len(text) * CELL_WIDTH, html.escape(text, quote=True)))
    if cursor is not None:
        column, row = cursor
        # The PC's cursor is an underline in the colour of its cell. The terminal keeps no colour for
        # a blank, so take that of the text before it on its row: the colour the next answer comes in.
        colour = DEFAULT_FOREGROUND
        for character, foreground, _ in rows[row][:column]:
            if character != " ":
                colour = foreground
        out.append('<rect x="%d" y="%d" width="%d" height="3" fill="%s"/>'
                   % (MARGIN + column * CELL_WIDTH, MARGIN + row * CELL_HEIGHT + CELL_HEIGHT - 4,
                      CELL_WIDTH, colour))
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


class Tmux:
    """A tmux server of our own, with one pane of COLUMNS x ROWS running a command."""

    def __init__(self, command):
        self.socket = "korv-screenshot-%d-%d" % (os.getpid(), int(time.time() * 1000))
        # The options go in a start-up file so that the pane has all its rows from the first moment.
        config = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
        config.write("set -g status off\nset -g escape-time 0\n")
        config.close()
        self.config = config.name
        self.run("-f", self.config, "new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), "-s", "korv", command)

    def run(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket] + list(arguments),
                              check=True, capture_output=True, text=True).stdout

    def screen(self, colours=False):
        return self.run("capture-pane", "-t", "korv", "-p", *(["-e", "-N"] if colours else []))

    def wait_for(self, text, seconds=5.0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.screen():
                return
            time.sleep(0.03)
        raise RuntimeError("the screen never showed %r; it shows:\n%s" % (text, self.screen()))

    def answer(self, text):
        self.run("send-keys", "-t", "korv", "-l", text)
        self.run("send-keys", "-t", "korv", "Enter")

    def cursor(self):
        x, y, shown = self.run("display", "-p", "-t", "korv", "#{cursor_x},#{cursor_y},#{cursor_flag}").strip().split(",")
        return (int(x), int(y)) if shown == "1" else None

    def close(self):
        socket_path = subprocess.run(["tmux", "-L", self.socket, "display", "-p", "#{socket_path}"],
                                     capture_output=True, text=True).stdout.strip()
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        # tmux leaves its socket file behind; it is ours alone.
        if socket_path and os.path.exists(socket_path):
            os.unlink(socket_path)
        os.unlink(self.config)


def take(korv, answers, result):
    """The SVG of the screen after the answers, once result and the stop question are shown."""
    command = "env LANG=C.UTF-8 LC_ALL= TERM=tmux-256color COLORTERM= NO_COLOR= %s" % subprocess.list2cmdline([korv])
    tmux = Tmux(command)
    try:
        tmux.wait_for("Piles: ?")
        for number, answer in enumerate(answers):
            tmux.answer(answer)
            if number + 1 < len(answers):
                tmux.wait_for("pile %d should have?" % (number + 1))
        tmux.wait_for(result)
        tmux.wait_for("Press 1 to stop?")
        # The cursor is drawn last; give the terminal a moment to show it after the question.
        time.sleep(0.2)
        return render_svg(parse_capture(tmux.screen(colours=True)), tmux.cursor())
    finally:
        tmux.close()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    korv = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(root, "build", "korv")
    directory = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "screens")
    os.makedirs(directory, exist_ok=True)
    for name, answers, result in SCREENS:
        path = os.path.join(directory, name)
        with open(path, "w", encoding="utf-8") as picture:
            picture.write(take(korv, answers, result))
        print(path)


if __name__ == "__main__":
    main()
