#!/usr/bin/python3
"""Runs the terminal edition in a pseudo-terminal of the given size and types
keys into it one at a time, each once korv waits for a key (it is blocked in
a read of the terminal, as /proc/PID/syscall tells, and has drawn all it
had); writes everything korv drew to standard output, as it came. The tty
adds no carriage return to a line feed, so the bytes are korv's own.

usage: pty_dialogue.py KORV ROWS COLUMNS KEY...    (each KEY a Python string
literal, "'3'", "'\\r'"; korv gets the environment as it is)
"""
import ast
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

# read, poll, select, pselect6 and ppoll on x86-64 and on arm64.
WAITING = {"x86_64": {0, 7, 23, 270, 271}, "aarch64": {63, 72, 73}}[os.uname().machine]
DEADLINE_S = 20


def blocked_in_read(pid):
    try:
        with open(f"/proc/{pid}/syscall", encoding="ascii") as file:
            fields = file.read().split()
    except OSError:
        return False
    return bool(fields) and fields[0] not in ("running",) and fields[0].lstrip("-").isdigit() \
        and int(fields[0]) in WAITING


def drain(fd, out, wait_s):
    """Reads what korv has written; True once it has ended."""
    while True:
        ready, _, _ = select.select([fd], [], [], wait_s)
        if not ready:
            return False
        try:
            data = os.read(fd, 65536)
        except OSError:
            return True
        if not data:
            return True
        out.extend(data)
        wait_s = 0


def wait_for_key_read(pid, fd, out):
    deadline = time.monotonic() + DEADLINE_S
    while time.monotonic() < deadline:
        if drain(fd, out, 0.01):
            return False
        # Blocked twice in a row with nothing written between: korv waits.
        if blocked_in_read(pid):
            before = len(out)
            if drain(fd, out, 0.05):
                return False
            if len(out) == before and blocked_in_read(pid):
                return True
    sys.exit("pty_dialogue.py: korv did not come to wait for a key")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    korv, rows, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    keys = [ast.literal_eval(key) for key in sys.argv[4:]]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        # Line feeds as korv writes them: the tty adds no carriage returns.
        modes = termios.tcgetattr(0)
        modes[1] &= ~termios.ONLCR
        termios.tcsetattr(0, termios.TCSANOW, modes)
        os.execv(korv, [korv])
    out = bytearray()
    for key in keys:
        if not wait_for_key_read(pid, fd, out):
            break
        os.write(fd, key.encode("latin-1"))
    deadline = time.monotonic() + DEADLINE_S
    while time.monotonic() < deadline and not drain(fd, out, 0.2):
        pass
    os.waitpid(pid, 0)
    sys.stdout.buffer.write(bytes(out))


if __name__ == "__main__":
    main()
