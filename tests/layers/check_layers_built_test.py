#!/usr/bin/env python3
"""Proves that scripts/check-layers --built reads what the compiler made: a
small tree's sources are compiled as the build compiles them (optimised,
with their line tables) into object files laid out as the build lays them
out, and the check names each plain file call outside src/platform/ whatever
its spelling (a C call without `::`, std::filesystem through an alias,
`using namespace` or argument lookup, a file stream, a stream's buffer, a
mode of writing spelt through QIODeviceBase, a folder or file made in
braces or held by a pointer, a macro, a pointer to the call, in code or in
a table), in its function and at its line, but not a read nor what is no
file call; an entry of FILE_CALLS_ELSEWHERE frees only a call of the kind
it names, in its function, even where that function was inlined into
another; and the whole tables' pass is made only in the units its list
names, whatever the class making it is named, and each named unit still
makes it.

Usage: check_layers_built_test.py ROOT CXX QT_INCLUDES
       (ROOT: the checkout holding scripts/; CXX: the compiler; QT_INCLUDES:
       Qt Core's include folders, joined by ':')
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

ROOT, CXX, QT_INCLUDES = (sys.argv.pop(1) for _ in range(3))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")

PRELUDE = r"""#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
namespace db::filecalls { int unlink(const QString &path); }
namespace platform::filecalls { int unlink(const QString &path); }
namespace sf = std::filesystem;
#define ZAP(p) ::unlink(p)
static int (*const zappers[])(const char *) = {::unlink, ::rmdir};
"""

# (name, the function's definition, flagged): each on one line of its own.
CASES = [
    ("c_rename", "void case_c_rename(const char *a, const char *b) { rename(a, b); }", True),
    ("c_remove", "void case_c_remove(const char *p) { remove(p); }", True),
    ("c_unlink", "void case_c_unlink(const char *p) { unlink(p); }", True),
    ("c_truncate", "void case_c_truncate(const char *p) { if (truncate(p, 0)) {} }", True),
    ("c_link", "void case_c_link(const char *a, const char *b) { if (link(a, b) || symlink(a, b)) {} }", True),
    ("fs_alias", "void case_fs_alias(const std::string &p) { sf::remove(p); }", True),
    ("fs_using", "void case_fs_using(const std::string &p) { using namespace std::filesystem; remove_all(path(p)); }",
     True),
    ("fs_adl", "void case_fs_adl(const std::filesystem::path &p) { rename(p, p); }", True),
    ("fs_copy", "void case_fs_copy(const std::filesystem::path &a) { std::filesystem::copy_file(a, a); }", True),
    ("ofstream", "void case_ofstream(const char *p) { std::basic_ofstream<char> out(p); out << 1; }", True),
    ("filebuf", "void case_filebuf(const char *p) { std::filebuf b; b.open(p, std::ios::out); }", True),
    ("fopen", "void case_fopen(const char *p) { if (std::FILE *f = std::fopen(p, \"w\")) std::fclose(f); }", True),
    ("open_write", "int case_open_write(const char *p) { return ::open(p, O_WRONLY | O_CREAT, 0644); }", True),
    ("openat_write", "int case_openat_write(const char *p) { return ::openat(AT_FDCWD, p, O_RDWR); }", True),
    ("readwrite", "void case_readwrite(const QString &p) { QFile f(p); f.open(QIODeviceBase::ReadWrite); }", True),
    ("mode_unseen", "void case_mode_unseen(const QString &p, QIODevice::OpenMode m) { QFile f(p); f.open(m); }", True),
    ("qdir_braces", "void case_qdir_braces(const QString &d, const QString &n) { QDir{d}.remove(n); }", True),
    ("qdir_all", "void case_qdir_all(const QString &d) { QDir(d).removeRecursively(); }", True),
    ("qfile_pointer", "void case_qfile_pointer(const QString &p) { QFile *f = new QFile(p); f->remove(); delete f; }",
     True),
    ("qfile_rename", "void case_qfile_rename(const QString &a, const QString &b) { QFile::rename(a, b); }", True),
    ("qsavefile", "void case_qsavefile(const QString &p) { QSaveFile out(p); out.commit(); }", True),
    ("qtemporary", "bool case_qtemporary() { QTemporaryFile t; return t.open(); }", True),
    ("macro", "void case_macro(const char *p) { ZAP(p); }", True),
    ("pointer", "int case_pointer(const char *p) { int (*volatile zap)(const char *) = ::unlink; return zap(p); }",
     True),
    ("engine", "void case_engine(const QString &p) { db::filecalls::unlink(p); }", True),
    # what is no plain file call
    ("qfile_read", "void case_qfile_read(const QString &p) { QFile f(p); f.open(QIODevice::ReadOnly | QIODevice::Text); }",
     False),
    ("open_read", "int case_open_read(const char *p) { return ::open(p, O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }", False),
    ("qstring", "QString case_qstring(QString s) { s.remove(0, 1); return s; }", False),
    ("algorithm", "void case_algorithm(std::vector<int> &v) { v.erase(std::remove(v.begin(), v.end(), 3), v.end()); }",
     False),
    ("platform", "void case_platform(const QString &p) { platform::filecalls::unlink(p); }", False),
    ("exists", "bool case_exists(const QString &p) { return QFile::exists(p); }", False),
]
TABLE = "int case_table(int i, const char *p) { return zappers[i](p); }"

# A file FILE_CALLS_ELSEWHERE names, planted small: the entry frees the
# removal it names in DropTable, not a rename beside it nor the same removal
# in another function.
ADMIN_USERS = """#include <QFile>
namespace core { class AdminUsers { public: void DropTable(); void Other(); QString m_table; }; }
void core::AdminUsers::DropTable()
{
    QFile::remove(m_table);
    QFile::rename(m_table, m_table + QStringLiteral("x"));
}
void core::AdminUsers::Other() { QFile::remove(m_table); }
"""
# And one whose freed function is inlined into its caller: its call stays
# freed by its line, the caller's own call is not.
TEMP_FILES = """#include <fcntl.h>
#include <unistd.h>
namespace {
const char *const MarkName = "mark";
int writeMark(int folder) { return ::openat(folder, MarkName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); }
}
int freshFolder(int folder)
{
    const int fd = writeMark(folder);
    ::unlink("elsewhere");
    return fd;
}
"""
PASS_AS = """#include "platform/db/GuardedTables.h"
namespace {0} {{ class {1} {{ public: static bool go(); }}; }}
bool {0}::{1}::go() {{ const db::WholeTableWrites pass{{db::WholeTableWrites::Key()}}; return db::WholeTableWrites::open(); }}
"""


def lines_of(text, what):
    return [n for n, line in enumerate(text.splitlines(), 1) if what in line]


class BuiltObjects(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.tmp.name
        cls.planted = PRELUDE + "".join(f"{definition}\n" for _, definition, _ in CASES) + TABLE + "\n"
        sources = {
            "register/Planted.cpp": ("birlova_register", cls.planted),
            "core/AdminUsers.cpp": ("birlova_core", ADMIN_USERS),
            "core/TempFiles.cpp": ("birlova_core", TEMP_FILES),
            "register/Sneaky.cpp": ("birlova_register", PASS_AS.format("admin", "BackupService")),
            "register/Seam.cpp": ("birlova_register", PASS_AS.format("db", "WholeTableWritesTestSeam")),
            "admin/BackupService.cpp": ("birlova_admin", PASS_AS.format("admin", "BackupService")),
            "admin/NewYearImport.cpp": ("birlova_admin", "int nothing() { return 0; }\n"),
        }
        includes = [f"-I{os.path.join(ROOT, 'src')}"] + [f"-I{d}" for d in QT_INCLUDES.split(":") if d]

        def build(item):
            rel, (target, text) = item
            source = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(source), exist_ok=True)
            with open(source, "w") as f:
                f.write(text)
            obj = os.path.join(root, "build", "src", "CMakeFiles", f"{target}.dir", rel + ".o")
            os.makedirs(os.path.dirname(obj), exist_ok=True)
            return subprocess.run([CXX, "-std=c++20", "-O2", "-g", "-fPIC", "-w", *includes, "-c", source, "-o", obj],
                                  capture_output=True, text=True)

        with ThreadPoolExecutor(max_workers=4) as pool:
            for r in pool.map(build, sources.items()):
                assert r.returncode == 0, r.stderr
        # The guard's own tests make the pass through their seam.
        seam = os.path.join(root, "build", "tests", "CMakeFiles", "db_tests.dir", "platform", "db",
                            "GuardedTablesTest.cpp.o")
        os.makedirs(os.path.dirname(seam), exist_ok=True)
        shutil.copy(os.path.join(root, "build", "src", "CMakeFiles", "birlova_register.dir", "register", "Seam.cpp.o"),
                    seam)
        r = subprocess.run([sys.executable, SCRIPT, "--built", os.path.join(root, "build"), root],
                           capture_output=True, text=True)
        cls.result = r
        cls.found = [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_each_plain_file_call_is_named_in_its_function_at_its_line(self):
        self.assertEqual(self.result.returncode, 1, self.result.stdout + self.result.stderr)
        for name, definition, flagged in CASES:
            with self.subTest(case=name):
                line = lines_of(self.planted, definition)[0]
                mine = [p for p in self.found if f" in case_{name}(" in p]
                if not flagged:
                    self.assertEqual(mine, [], self.result.stdout)
                    continue
                self.assertTrue(mine, self.result.stdout)
                for p in mine:
                    self.assertTrue(p.startswith(f"src/register/Planted.cpp:{line}: a plain "), p)

    def test_a_pointer_to_a_call_kept_in_a_table_is_named(self):
        self.assertTrue(any(p.startswith("src/register/Planted.cpp: ") and "unlink in data of .data.rel.ro" in p
                            for p in self.found), self.result.stdout)

    def test_an_entry_frees_only_the_kind_of_call_it_names_in_its_function(self):
        mine = sorted((p for p in self.found if p.startswith("src/core/AdminUsers.cpp:")),
                      key=lambda p: int(p.split(":")[1]))
        self.assertEqual(len(mine), 2, self.result.stdout)
        self.assertTrue(mine[0].startswith(f"src/core/AdminUsers.cpp:{lines_of(ADMIN_USERS, 'rename')[0]}: ")
                        and "QFile::rename" in mine[0], mine)
        self.assertTrue(mine[1].startswith(f"src/core/AdminUsers.cpp:{lines_of(ADMIN_USERS, 'Other()')[1]}: ")
                        and "QFile::remove" in mine[1], mine)

    def test_an_inlined_function_keeps_its_entry(self):
        mine = [p for p in self.found if p.startswith("src/core/TempFiles.cpp:")]
        self.assertEqual(len(mine), 1, self.result.stdout)
        self.assertTrue(mine[0].startswith(f"src/core/TempFiles.cpp:{lines_of(TEMP_FILES, 'elsewhere')[0]}: ")
                        and ": unlink in " in mine[0], mine)

    def test_the_whole_tables_pass_is_made_only_in_its_units(self):
        passes = [p for p in self.found if "whole tables' pass" in p]
        self.assertEqual(sorted(passes), sorted([
            "src/register/Seam.cpp: makes the whole tables' pass, db::WholeTableWrites::WholeTableWrites("
            "db::WholeTableWrites::Key)  (only the units WHOLE_TABLE_PASS_UNITS names make it, whatever a class "
            "elsewhere is named)",
            "src/register/Sneaky.cpp: makes the whole tables' pass, db::WholeTableWrites::WholeTableWrites("
            "db::WholeTableWrites::Key)  (only the units WHOLE_TABLE_PASS_UNITS names make it, whatever a class "
            "elsewhere is named)",
            "scripts/check-layers: WHOLE_TABLE_PASS_UNITS names src/admin/NewYearImport.cpp, which makes no whole "
            "tables' pass"]), self.result.stdout)


if __name__ == "__main__":
    unittest.main()
