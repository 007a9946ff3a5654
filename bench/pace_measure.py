#!/usr/bin/env python3
"""Measures a run of ZAM in a pseudo-terminal, as a user at a terminal sees it.

  pace_measure.py ZAM_BINARY [KHZ]

With the pace set (SIMTAKT, default 3072 kHz) and the panes redrawn while it runs (UP ON):
  - a delay loop of about 10 s of 8085 time: its wall time against the time its clock cycles take,
    and the CPU time the process used meanwhile (user + system, from /proc);
  - how often the terminal got a new screen while it ran (bursts of output at least 5 ms apart);
  - how long after a key the run stops ("Unterbrechung durch Anwender" on the screen).
Then without a pace: how long after a key a free run stops.
"""
import os
import re
import pty
import select
import sys
import time

ZAM = sys.argv[1]
KHZ = int(sys.argv[2]) if len(sys.argv) > 2 else 3072
TICKS = os.sysconf("SC_CLK_TCK")

# 1000: MVI D,19 / outer: LXI B,0 / inner: DCX B / MOV A,B / ORA C / JNZ inner / DCR D / JNZ outer / HLT
DELAY = "16 13 01 00 00 0B 78 B1 C2 05 10 15 C2 02 10 76"
DELAY_CYCLES = 7 + 19 * (10 + 65535 * 24 + 21 + 4 + 10) - 3 + 5
# 2000: JMP 2000, forever
FOREVER = "C3 00 20"


def spawn():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(ZAM, [ZAM])
    import fcntl, struct, termios
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def read_for(fd, seconds, sink):
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return
            sink.append((time.monotonic(), data))


CSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def wait_for(fd, text, limit, sink):
    """Reads until `text` (bytes) has come; returns the time it came, or None. The terminal gets only
    the cells that changed, so escape sequences and blanks are taken out before the search."""
    text = text.replace(b" ", b"")
    seen = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            continue
        data = os.read(fd, 65536)
        now = time.monotonic()
        sink.append((now, data))
        seen = (seen + CSI.sub(b"", data).replace(b" ", b""))[-4096:]
        if text in seen:
            return now
    return None


def type_line(fd, line, sink):
    for ch in line:
        os.write(fd, ch.encode())
        read_for(fd, 0.005, sink)
    os.write(fd, b"\r")
    read_for(fd, 0.15, sink)


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def bursts(chunks, start, end):
    count, last = 0, None
    for t, _ in chunks:
        if start <= t <= end and (last is None or t - last > 0.005):
            count += 1
        if start <= t <= end:
            last = t
    return count


def main():
    pid, fd = spawn()
    sink = []
    read_for(fd, 1.0, sink)
    for line in ["E 1000H", DELAY, "", "E 2000H", FOREVER, "", "UP ON", f"SIMTAKT {KHZ}", "CLS"]:
        type_line(fd, line, sink)
    read_for(fd, 0.3, sink)

    due = DELAY_CYCLES / (KHZ * 1000.0)
    sink.clear()
    cpu_before = cpu_seconds(pid)
    for ch in "G 1000H":
        os.write(fd, ch.encode())
        read_for(fd, 0.005, sink)
    started = time.monotonic()
    os.write(fd, b"\r")
    halted = wait_for(fd, "CPU im Halt-Zustand".encode(), due + 30, sink)
    cpu_used = cpu_seconds(pid) - cpu_before
    wall = halted - started
    print(f"delay loop at {KHZ} kHz: {DELAY_CYCLES} cycles, due {due:.3f} s, took {wall:.3f} s "
          f"({100 * (wall - due) / due:+.2f} %)")
    print(f"CPU time meanwhile: {cpu_used:.3f} s = {100 * cpu_used / wall:.2f} % of one core")
    frames = bursts(sink, started + 0.5, halted - 0.1)
    print(f"screen updates while it ran: {frames / (halted - started - 0.6):.1f} per second", flush=True)

    type_line(fd, "C", sink)  # the delay loop ended in HLT
    for label, pace in (("paced", None), ("free run", "SIMTAKT 0")):
        if pace:
            type_line(fd, pace, sink)
        type_line(fd, "CLS", sink)
        for ch in "G 2000H":
            os.write(fd, ch.encode())
            read_for(fd, 0.005, sink)
        os.write(fd, b"\r")
        read_for(fd, 1.0, sink)
        latencies = []
        for _ in range(5):
            sent = time.monotonic()
            os.write(fd, b"x")
            came = wait_for(fd, "Unterbrechung durch Anwender".encode(), 5, sink)
            latencies.append((came - sent) * 1000)
            type_line(fd, "CLS", sink)
            for ch in "G 2000H":
                os.write(fd, ch.encode())
                read_for(fd, 0.005, sink)
            os.write(fd, b"\r")
            read_for(fd, 0.5, sink)
        os.write(fd, b"x")
        read_for(fd, 0.2, sink)
        print(f"{label}: a key stops the run after " + ", ".join(f"{l:.1f}" for l in latencies) + " ms")

    for line in ["Q", "J"]:
        type_line(fd, line, sink)
    os.waitpid(pid, 0)


if __name__ == "__main__":
    main()
