#!/usr/bin/env python3
"""Proves that the storage's own file calls stay the engine's: a file above
the engine that includes their header (platform/db/storage/files/
FileCalls.h) does not compile, while the same file compiles as the engine's
build compiles it (BIRLOVA_ENGINE_SOURCE defined), and the hook's header
and the fault injection the tests above the engine use still compile there.

Usage: engine_file_calls_test.py ROOT CXX QT_INCLUDES
       (ROOT: the checkout; CXX: the compiler; QT_INCLUDES: Qt Core's
       include folders, joined by ':')
"""
import os
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

ROOT, CXX, QT_INCLUDES = (sys.argv.pop(1) for _ in range(3))

# (the header a planted file of src/register includes, whether it is built
# as the engine, whether it compiles)
CASES = [
    ("platform/db/storage/files/FileCalls.h", False, False),
    ("platform/db/storage/files/FileCalls.h", True, True),
    ("platform/db/storage/files/FileCallHook.h", False, True),
    ("platform/db/storage/files/FaultInjector.h", False, True),
]
USE = {
    "platform/db/storage/files/FileCalls.h": "int planted(const QString &p) { return db::filecalls::unlink(p); }\n",
    "platform/db/storage/files/FileCallHook.h": "void planted() { db::filecalls::setHook(nullptr); }\n",
    "platform/db/storage/files/FaultInjector.h": "void planted() { db::FaultInjector watch; }\n",
}


class EngineFileCalls(unittest.TestCase):

    def test_their_header_compiles_only_in_the_engine(self):
        includes = [f"-I{os.path.join(ROOT, 'src')}"] + [f"-I{d}" for d in QT_INCLUDES.split(":") if d]
        with tempfile.TemporaryDirectory() as tmp:
            def compile_case(numbered):
                n, (header, engine, _) = numbered
                source = os.path.join(tmp, "src", "register", f"Planted{n}.cpp")
                os.makedirs(os.path.dirname(source), exist_ok=True)
                with open(source, "w") as f:
                    f.write(f'#include "{header}"\n' + USE[header])
                return subprocess.run([CXX, "-std=c++20", "-fPIC", "-fsyntax-only", *includes,
                                       *(["-DBIRLOVA_ENGINE_SOURCE"] if engine else []), source],
                                      capture_output=True, text=True)

            with ThreadPoolExecutor(max_workers=4) as pool:
                results = list(pool.map(compile_case, enumerate(CASES)))
        for (header, engine, compiles), r in zip(CASES, results):
            with self.subTest(header=header, engine=engine):
                self.assertEqual(r.returncode == 0, compiles, r.stderr)
                if not compiles:
                    self.assertIn("FileCalls.h is the engine's own", r.stderr)


if __name__ == "__main__":
    unittest.main()
