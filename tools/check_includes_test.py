#!/usr/bin/env python3
"""The include-rule check on small source trees: each rule is caught, named with its file, and left
alone where it does not apply."""

import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402


class IncludeRules(unittest.TestCase):
    def run_check(self, files, pending=frozenset()):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, "src", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as file:
                    file.write(text)
            out = io.StringIO()
            status = check_includes.check(root, pending, out)
            return status, out.getvalue()

    # A tree that keeps every rule: the platform talks to POSIX and the terminal, the entry point
    # includes the monitor, folders include downwards only.
    CLEAN = {
        "platform/Terminal.cpp": '#include <unistd.h>\n#include <sys/ioctl.h>\nconst char* k = "\\x1b[2J";\n',
        "platform/Terminal.h": "#pragma once\n#include <chrono>\n#include <thread>\n"
                               "inline void Pause() { std::this_thread::sleep_for(std::chrono::steady_clock::duration(1)); }\n",
        "debugger/Pace.cpp": "std::chrono::nanoseconds due{5};  // durations are fine, clocks are not\n",
        "check/Batch.cpp": "#include <thread>\nstd::vector<std::thread> workers;  // threads are fine too\n",
        "cpu/Machine.h": '#pragma once\n#include <cstdint>\n#include "platform/Terminal.h"\n',
        "monitor/Monitor.cpp": '#include "cpu/Machine.h"\n#include "monitor/Monitor.h"\n',
        "monitor/Monitor.h": "#pragma once\n",
        "keys/Keys.cpp": "const char kEscape = '\\x1b';  // the Esc key, no sequence\n",
        "main.cpp": '#include "monitor/Monitor.h"\n',
    }

    def test_clean_tree_passes(self):
        status, out = self.run_check(self.CLEAN)
        self.assertEqual((status, out), (0, ""))

    def test_each_breach_fails_naming_the_file(self):
        cases = [
            ("cpu/Host.cpp", "#include <unistd.h>\n", "src/cpu/Host.cpp:1: POSIX header <unistd.h>"),
            ("screen/Wait.cpp", "#include <stdio.h>\n#include <sys/select.h>\n",
             "src/screen/Wait.cpp:2: POSIX header <sys/select.h>"),
            ("screen/Clear.cpp", 'const char* k = "\\033[2J";\n', "src/screen/Clear.cpp:1: terminal escape"),
            ("editor/Title.cpp", 'auto t = "\\x1B]0;ZAM\\x07";\n', "src/editor/Title.cpp:1: terminal escape"),
            ("debugger/Run.cpp", '#include "monitor/Monitor.h"\n', "src/debugger/Run.cpp:1: debugger/ includes"),
            ("editor/Blink.cpp", "#include <ctime>\n", "src/editor/Blink.cpp:1: <ctime> outside src/platform/"),
            ("editor/Wait.cpp", "void f() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }\n",
             "src/editor/Wait.cpp:1: a clock or a sleep outside"),
            ("help/Time.cpp", "auto t = std::chrono::steady_clock::now();\n", "src/help/Time.cpp:1: a clock or"),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name):
                status, out = self.run_check({**self.CLEAN, name: text})
                self.assertEqual(status, 1)
                self.assertIn(expected, out)

    def test_cycle_names_a_file_for_every_step(self):
        files = {
            **self.CLEAN,
            "assembler/Assembler.cpp": '#include "progfiles/Hex.h"\n',
            "progfiles/Hex.h": '#pragma once\n#include "debugger/List.h"\n',
            "debugger/List.h": '#pragma once\n#include "assembler/Assembler.h"\n',
            "assembler/Assembler.h": "#pragma once\n",
        }
        status, out = self.run_check(files)
        self.assertEqual(status, 1)
        self.assertIn("folder cycle assembler -> progfiles -> debugger -> assembler", out)
        for step in ("src/assembler/Assembler.cpp:1:", "src/progfiles/Hex.h:2:", "src/debugger/List.h:2:"):
            self.assertIn(step, out)
        # Without the closing edge there is no cycle.
        files["debugger/List.h"] = "#pragma once\n"
        self.assertEqual(self.run_check(files)[0], 0)

    def test_pending_rule_is_reported_without_failing(self):
        files = {**self.CLEAN, "debugger/Run.cpp": '#include "monitor/Monitor.h"\n'}
        status, out = self.run_check(files, pending={"monitor"})
        self.assertEqual(status, 0)
        self.assertIn("note (rule 'monitor' not enforced yet): src/debugger/Run.cpp:1:", out)


if __name__ == "__main__":
    unittest.main()
