#!/usr/bin/env python3
"""Proves that the tools the README runs from build/tools/ are built by
scripts/run: the targets of its build line, asked of the build's ninja for
the commands that make them, link every one of those tools.

Usage: readme_tools_test.py ROOT BUILD   (the checkout and its build folder)
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

BUILD = sys.argv.pop(2) if len(sys.argv) > 2 else "build"
ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")


def read(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
        return f.read()


class ReadmeTools(unittest.TestCase):
    def test_scripts_run_builds_every_tool_the_readme_runs(self):
        if not os.path.exists(os.path.join(BUILD, "build.ninja")) or not shutil.which("ninja"):
            self.skipTest("not a Ninja build")
        line = re.search(r'^cmake --build "\$BUILD" .*--target ([\w ]+)$', read("scripts/run"), re.M)
        self.assertIsNotNone(line, "scripts/run has no build line with targets")
        tools = sorted(set(re.findall(r"\bbuild/(tools/\w+/\w+)", read("README.md"))))
        self.assertGreaterEqual(len(tools), 4, tools)
        commands = subprocess.run(["ninja", "-C", BUILD, "-t", "commands"] + line.group(1).split(),
                                  capture_output=True, text=True, check=True).stdout
        missing = [t for t in tools if not re.search(r"-o " + re.escape(t) + r"(\s|$)", commands)]
        self.assertEqual(missing, [], "not built by scripts/run")


if __name__ == "__main__":
    unittest.main()
