#!/usr/bin/env python3
"""The include rules of the source tree.

  - Only src/platform/ includes POSIX headers and writes terminal escape sequences.
  - Only src/platform/ reads a clock or sleeps (a wait for a key of at most N ms, a pause and the
    time are the console's), so that a second platform can give them its own way.
  - No folder below monitor/ includes monitor/.
  - The folders of src/ include each other without a cycle.

Every breach is printed as FILE:LINE: message, and the exit status is 1 when there is one.
With --graph the folder include graph is printed instead, one folder and the folders it includes per
line, each edge with the number of files that make it.
"""

import os
import re
import sys
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Headers of POSIX and of the host system that the C++ standard library does not have.
POSIX_HEADERS = {
    "aio.h", "arpa/inet.h", "cpio.h", "dirent.h", "dlfcn.h", "fcntl.h", "fmtmsg.h", "fnmatch.h",
    "ftw.h", "glob.h", "grp.h", "iconv.h", "langinfo.h", "libgen.h", "malloc.h", "monetary.h",
    "mqueue.h", "ndbm.h", "net/if.h", "netdb.h", "netinet/in.h", "netinet/tcp.h", "nl_types.h",
    "poll.h", "pthread.h", "pty.h", "pwd.h", "regex.h", "sched.h", "search.h", "semaphore.h",
    "spawn.h", "strings.h", "stropts.h", "syslog.h", "tar.h", "termios.h", "trace.h", "ulimit.h",
    "unistd.h", "utime.h", "utmpx.h", "wordexp.h",
}
POSIX_PREFIXES = ("sys/", "linux/", "asm/", "bits/")

# A terminal control sequence in a literal: ESC written as \x1b, \033, \e or \u001b, followed by
# the character that opens a CSI, OSC, DCS or character-set sequence, or a raw ESC byte.
ESCAPE = re.compile(r"(\\x1[bB]|\\033|\\e|\\u001[bB])[\[\]()P_^=>78c]|\x1b")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Reading a host clock or sleeping: the standard clocks, the thread sleeps and the C ones.
CLOCK = re.compile(r"\b(steady_clock|system_clock|high_resolution_clock|sleep_for|sleep_until|usleep|nanosleep|"
                   r"clock_gettime|gettimeofday)\b")
CLOCK_HEADERS = {"ctime", "time.h", "sys/time.h"}  # <thread> is fine: threads, not their sleeps

# Rules that the tree does not pass yet are reported as notes and do not fail the check.
PENDING = set()


def source_files(src):
    for directory, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(directory, name)


def folder_of(src, path):
    """The folder of a file below src/, or '' for a file directly in src/ (the entry point)."""
    relative = os.path.relpath(path, src)
    return relative.split(os.sep)[0] if os.sep in relative else ""


def scan(src):
    """The includes, each (path, line number, kind '<' or '"', header), the lines with an escape
    sequence and those that read a clock or sleep, each (path, line number)."""
    includes = []
    escapes = []
    clocks = []
    for path in source_files(src):
        with open(path, encoding="utf-8", errors="surrogateescape") as file:
            for number, line in enumerate(file, 1):
                match = INCLUDE.match(line)
                if match:
                    includes.append((path, number, match.group(1), match.group(2)))
                else:
                    if ESCAPE.search(line):
                        escapes.append((path, number))
                    if CLOCK.search(line.split("//")[0]):
                        clocks.append((path, number))
    return includes, escapes, clocks


def folder_edges(src, includes):
    """{(from folder, to folder): [(path, line), ...]} for the quoted includes between folders."""
    edges = defaultdict(list)
    for path, number, kind, header in includes:
        source = folder_of(src, path)
        if kind != '"' or "/" not in header or not source:
            continue
        target = header.split("/")[0]
        if target != source and os.path.isdir(os.path.join(src, target)):
            edges[(source, target)].append((path, number))
    return edges


def find_cycle(edges):
    """One cycle of folders as a list [a, b, ..., a], or None."""
    graph = defaultdict(set)
    for source, target in edges:
        graph[source].add(target)
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root, pending=frozenset(PENDING), out=sys.stdout):
    """Prints every breach; 1 when one of a rule outside `pending` was found, else 0."""
    src = os.path.join(root, "src")

    def relative(path):
        return os.path.relpath(path, root)

    includes, escapes, clocks = scan(src)
    breaches = defaultdict(list)  # rule -> messages
    for path, number, kind, header in includes:
        folder = folder_of(src, path)
        if folder == "platform":
            continue
        if kind == "<" and (header in POSIX_HEADERS or header.startswith(POSIX_PREFIXES)):
            breaches["posix"].append(f"{relative(path)}:{number}: POSIX header <{header}> outside src/platform/")
        if kind == "<" and header in CLOCK_HEADERS:
            breaches["clock"].append(f"{relative(path)}:{number}: <{header}> outside src/platform/; the console "
                                     "has the clock and the waits")
        if kind == '"' and header.startswith("monitor/") and folder not in ("monitor", ""):
            breaches["monitor"].append(f"{relative(path)}:{number}: {folder}/ includes {header}; only the monitor "
                                       "and the entry points (main.cpp, WebMain.cpp) may")
    for path, number in escapes:
        if folder_of(src, path) != "platform":
            breaches["escape"].append(f"{relative(path)}:{number}: terminal escape sequence outside src/platform/")
    for path, number in clocks:
        if folder_of(src, path) != "platform":
            breaches["clock"].append(f"{relative(path)}:{number}: a clock or a sleep outside src/platform/")
    edges = folder_edges(src, includes)
    cycle = find_cycle(edges)
    if cycle:
        steps = []
        for source, target in zip(cycle, cycle[1:]):
            path, number = edges[(source, target)][0]
            steps.append(f"  {relative(path)}:{number}: {source}/ includes {target}/")
        breaches["cycle"].append("folder cycle " + " -> ".join(cycle) + ":\n" + "\n".join(steps))

    failed = False
    for rule in ("posix", "escape", "clock", "monitor", "cycle"):
        for message in breaches[rule]:
            if rule in pending:
                print(f"note (rule '{rule}' not enforced yet): {message}", file=out)
            else:
                print(message, file=out)
                failed = True
    return 1 if failed else 0


def graph(root):
    src = os.path.join(root, "src")
    includes, _, _ = scan(src)
    edges = folder_edges(src, includes)
    targets = defaultdict(dict)
    for (source, target), places in edges.items():
        targets[source][target] = len({path for path, _ in places})
    folders = sorted({folder_of(src, path) for path in source_files(src)} - {""})
    for folder in folders:
        line = ", ".join(f"{target} ({count})" for target, count in sorted(targets[folder].items()))
        print(f"{folder}/ -> {line if line else '(nothing)'}")
    cycle = find_cycle(edges)
    print("cycle: " + (" -> ".join(cycle) if cycle else "none"))
    return 0


if __name__ == "__main__":
    sys.exit(graph(ROOT) if "--graph" in sys.argv[1:] else check(ROOT))
