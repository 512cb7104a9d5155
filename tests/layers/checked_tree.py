"""What the layer check's tests share: the check run on a tree, a file
written into it, a copy of the checkout's src/, and one run with a file of
that copy changed or files planted in it, each put back after."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest


class CheckedTree:
    def __init__(self, checkout):
        self.checkout = checkout
        self.script = os.path.join(checkout, "scripts", "check-layers")

    @staticmethod
    def write(root, rel, text):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def check(self, root):
        return subprocess.run([sys.executable, self.script, root], capture_output=True, text=True)

    def copy_src(self, root):
        shutil.copytree(os.path.join(self.checkout, "src"), os.path.join(root, "src"),
                        ignore=shutil.ignore_patterns("fixtures", "*.ui", "*.qrc", "*.png", "*.xml", "*.rtf", "*.xls"))

    def edited(self, root, rel, change):
        """Runs the check with src/`rel` changed by `change`, then puts it back."""
        path = os.path.join(root, "src", rel)
        with open(path) as f:
            text = f.read()
        try:
            changed = change(text)
            assert changed != text, f"the change leaves src/{rel} as it was"
            with open(path, "w") as f:
                f.write(changed)
            return self.check(root)
        finally:
            with open(path, "w") as f:
                f.write(text)

    def planted(self, root, files):
        """Runs the check with the files (src/-relative, text) added, then
        removes them."""
        try:
            for rel, text in files:
                self.write(root, "src/" + rel, text)
            return self.check(root)
        finally:
            for rel, _ in files:
                os.remove(os.path.join(root, "src", rel))

    @staticmethod
    def problems(r):
        return [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]


    def case(self):
        """A test case class whose tests share one copy of src/ (cls.tmp)."""
        tree = self

        class CopiedSrc(unittest.TestCase):
            @classmethod
            def setUpClass(cls):
                cls.tmp = tempfile.TemporaryDirectory()
                tree.copy_src(cls.tmp.name)

            @classmethod
            def tearDownClass(cls):
                cls.tmp.cleanup()

        return CopiedSrc
