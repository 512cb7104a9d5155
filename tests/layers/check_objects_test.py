#!/usr/bin/env python3
"""Proves that scripts/check-objects reads what the build made.

Its object files: a small tree's sources are compiled as the build compiles
them (optimised, with their line tables), and again as the sanitizer build
does, into object files laid out as the build lays them out, and the check
names each plain file call outside src/platform/ whatever its spelling (a C
call without `::`, std::filesystem through an alias, `using namespace` or
argument lookup, a file stream, a stream's buffer, a mode of writing spelt
through QIODeviceBase, a folder or file made in braces or held by a
pointer, a macro, a pointer to the call, in code or in a table, and Qt's
writers: an image or picture saved under a name, an image, PDF or document
writer given one, a printout, a process's output or a dialog's content sent
to a file, a file's permissions changed, a local socket's file removed), in
its function and at its line, but not a read nor what is no file call (a
save into a device, the painter's save); the sanitizer build gets the same
verdict, its modes of reading kept where the disassembly does not show them;
an entry of FILE_CALLS_ELSEWHERE frees only a call of the kind it names, in
its function, even where that function was inlined into another; and the
whole tables' pass is made only in the units its list names, whatever the
class making it is named, and each named unit still makes it.
scripts/check-layers --built runs the same check.

Its compile commands: only the units of the engine's library and its tests,
each in its own folder, carry BIRLOVA_ENGINE_SOURCE, however it is given (a
definition apart or with a value, a response file, a file forced in, a
project file included by CMake that no word of the build files shows).

Usage: check_objects_test.py ROOT CXX QT_INCLUDES
       (ROOT: the checkout holding scripts/; CXX: the compiler; QT_INCLUDES:
       the include folders of Qt's modules the program uses, joined by ':')
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

ROOT, CXX, QT_INCLUDES = (sys.argv.pop(1) for _ in range(3))
SCRIPT = os.path.join(ROOT, "scripts", "check-objects")
LAYERS = os.path.join(ROOT, "scripts", "check-layers")
# The sanitizer build's flags (CMakeLists.txt, BIRLOVA_SANITIZE).
SANITIZE = ["-fsanitize=address,undefined", "-fno-sanitize-recover=undefined", "-fno-omit-frame-pointer"]

PRELUDE = r"""#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIODevice>
#include <QImage>
#include <QImageWriter>
#include <QLocalServer>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocumentWriter>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>
namespace db::filecalls { int unlink(const QString &path); }
namespace platform::filecalls { int unlink(const QString &path); }
namespace sf = std::filesystem;
#define ZAP(p) ::unlink(p)
static int (*const zappers[])(const char *) = {::unlink, ::rmdir};
class QSvgGenerator { public: void setFileName(const QString &name); };  // Qt Svg's, as its header declares it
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
    ("write_or_nothing",
     "bool case_write_or_nothing(const QString &p) { QFile f(p); if (!f.open(QIODevice::WriteOnly)) return false; "
     "return f.write(\"x\") == 1; }", True),
    ("read_beside_a_write",
     "bool case_read_beside_a_write(const QString &p) { QFile f(p), g(p); if (!g.open(QIODevice::ReadOnly)) "
     "return false; return f.open(QIODevice::Append); }", True),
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
    # Qt's writers, given a file's name
    ("image_save", "bool case_image_save(const QImage &i, const QString &p) { return i.save(p); }", True),
    ("pixmap_save", "bool case_pixmap_save(const QPixmap &m, const QString &p) { return m.save(p, \"PNG\"); }", True),
    ("picture_save", "bool case_picture_save(QPicture &m, const QString &p) { return m.save(p); }", True),
    ("image_writer", "bool case_image_writer(const QImage &i, const QString &p) { QImageWriter w(p); return w.write(i); }",
     True),
    ("image_writer_name", "void case_image_writer_name(QImageWriter &w, const QString &p) { w.setFileName(p); }", True),
    ("pdf_writer", "void case_pdf_writer(const QString &p) { QPdfWriter w(p); }", True),
    ("document_writer",
     "bool case_document_writer(const QTextDocument *d, const QString &p) { QTextDocumentWriter w(p); return w.write(d); }",
     True),
    ("printer", "void case_printer(QPrinter &r, const QString &p) { r.setOutputFileName(p); }", True),
    ("svg", "void case_svg(QSvgGenerator &g, const QString &p) { g.setFileName(p); }", True),
    ("permissions", "bool case_permissions(const QString &p) { return QFile::setPermissions(p, QFile::ReadOwner); }", True),
    ("permissions_of_file",
     "bool case_permissions_of_file(const QString &p) { QFile f(p); return f.setPermissions(QFile::ReadOwner); }", True),
    ("process_output", "void case_process_output(QProcess &q, const QString &p) { q.setStandardOutputFile(p); }", True),
    ("dialog_content", "void case_dialog_content(const QByteArray &b) { QFileDialog::saveFileContent(b); }", True),
    ("local_server", "bool case_local_server(const QString &n) { return QLocalServer::removeServer(n); }", True),
    # what is no plain file call
    ("qfile_read", "void case_qfile_read(const QString &p) { QFile f(p); f.open(QIODevice::ReadOnly | QIODevice::Text); }",
     False),
    ("open_read", "int case_open_read(const char *p) { return ::open(p, O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }", False),
    ("qstring", "QString case_qstring(QString s) { s.remove(0, 1); return s; }", False),
    ("algorithm", "void case_algorithm(std::vector<int> &v) { v.erase(std::remove(v.begin(), v.end(), 3), v.end()); }",
     False),
    ("platform", "void case_platform(const QString &p) { platform::filecalls::unlink(p); }", False),
    ("exists", "bool case_exists(const QString &p) { return QFile::exists(p); }", False),
    # reads whose mode the sanitizer build keeps in memory, and a write so
    ("read_or_nothing",
     "QByteArray case_read_or_nothing(const QString &p) { QFile f(p); if (!f.open(QIODevice::ReadOnly)) return {}; "
     "return f.readAll(); }", False),
    ("read_or_throw",
     "QByteArray case_read_or_throw(const QString &p) { QFile f(p); if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) "
     "throw std::runtime_error(\"no\"); return f.readAll(); }", False),
    ("image_into_device", "bool case_image_into_device(const QImage &i, QIODevice *d) { return i.save(d, \"PNG\"); }",
     False),
    ("pdf_into_device", "void case_pdf_into_device(QIODevice *d) { QPdfWriter w(d); }", False),
    ("image_load", "bool case_image_load(QImage &i, const QString &p) { return i.load(p); }", False),
    ("painter_save", "void case_painter_save(QPainter &p) { p.save(); p.restore(); }", False),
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


class CheckedBuild:
    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    @staticmethod
    def check(build, root):
        """The check's run on `build`, and the problems it printed."""
        r = subprocess.run([sys.executable, SCRIPT, build, root], capture_output=True, text=True)
        return r, [l for l in r.stdout.splitlines() if not l.startswith("check-objects:")]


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
        for rel, (_, text) in sources.items():
            CheckedBuild.write(os.path.join(root, "src", rel), text)
        # The release build and the sanitizer build, each with its compile
        # commands.
        builds = {"build": [], "build-asan": SANITIZE}
        units = [(build, rel, target) for build in builds for rel, (target, _) in sources.items()]

        def compile_unit(unit):
            build, rel, target = unit
            obj = os.path.join("src", "CMakeFiles", f"{target}.dir", rel + ".o")
            os.makedirs(os.path.join(root, build, os.path.dirname(obj)), exist_ok=True)
            args = [CXX, "-std=c++20", "-O2", "-g", "-fPIC", "-w", *builds[build], *includes, "-o", obj, "-c",
                    os.path.join(root, "src", rel)]
            r = subprocess.run(args, cwd=os.path.join(root, build), capture_output=True, text=True)
            return {"directory": os.path.join(root, build), "arguments": args, "file": args[-1], "output": obj}, r

        with ThreadPoolExecutor(max_workers=4) as pool:
            compiled = list(pool.map(compile_unit, units))
        for build in builds:
            entries = [entry for (b, _, _), (entry, r) in zip(units, compiled) if b == build]
            for (b, _, _), (_, r) in zip(units, compiled):
                assert r.returncode == 0, r.stderr
            CheckedBuild.write(os.path.join(root, build, "compile_commands.json"), json.dumps(entries))
            # The guard's own tests make the pass through their seam.
            seam = os.path.join(root, build, "tests", "CMakeFiles", "db_tests.dir", "platform", "db",
                                "GuardedTablesTest.cpp.o")
            os.makedirs(os.path.dirname(seam), exist_ok=True)
            shutil.copy(os.path.join(root, build, "src", "CMakeFiles", "birlova_register.dir", "register", "Seam.cpp.o"),
                        seam)
        cls.result, cls.found = CheckedBuild.check(os.path.join(root, "build"), root)
        cls.sanitized, cls.found_sanitized = CheckedBuild.check(os.path.join(root, "build-asan"), root)
        cls.through_layers = subprocess.run([sys.executable, LAYERS, "--built", os.path.join(root, "build"), root],
                                            capture_output=True, text=True)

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
            "scripts/check-objects: WHOLE_TABLE_PASS_UNITS names src/admin/NewYearImport.cpp, which makes no whole "
            "tables' pass"]), self.result.stdout)

    def test_the_sanitizer_build_gets_the_same_verdict(self):
        self.assertEqual(self.sanitized.returncode, 1, self.sanitized.stdout + self.sanitized.stderr)
        self.assertEqual(sorted(self.found_sanitized), sorted(self.found))

    def test_check_layers_built_runs_the_object_check(self):
        self.assertEqual(self.through_layers.returncode, self.result.returncode, self.through_layers.stderr)
        self.assertEqual(self.through_layers.stdout, self.result.stdout)


# (what, the unit, its target, the arguments giving the macro, flagged):
# compile commands planted in a build folder, no object made.
MACRO = "BIRLOVA_ENGINE_SOURCE"
MACRO_CASES = [
    ("a library above the engine", "src/register/A.cpp", "birlova_register", ["-D" + MACRO], True),
    ("with a value, apart", "src/core/B.cpp", "birlova_core", ["-D", MACRO + "=1"], True),
    ("by its long option", "src/data/C.cpp", "birlova_data", ["--define-macro=" + MACRO], True),
    ("in a response file", "src/admin/D.cpp", "birlova_admin", ["@flags.rsp"], True),
    ("handed to the preprocessor", "src/widgets/D2.cpp", "birlova_widgets", ["-Wp,-D" + MACRO], True),
    ("in a file forced in", "src/app/E.cpp", "birlova_app", ["-include", "{root}/cmake/Forced.h"], True),
    ("an engine's file built in another library", "src/platform/db/F.cpp", "birlova_register", ["-D" + MACRO], True),
    ("another folder's file built in the engine", "src/register/G.cpp", "birlova_db", ["-D" + MACRO], True),
    ("a test above the engine", "tests/core/H.cpp", "core_tests", ["-D" + MACRO], True),
    ("a benchmark", "bench/bench_engine.cpp", "bench_engine", ["-D" + MACRO], True),
    ("a tool", "tools/dbsql/main.cpp", "dbsql", ["-D" + MACRO], True),
    ("the engine", "src/platform/db/I.cpp", "birlova_db", ["-D" + MACRO], False),
    ("the engine's tests", "tests/platform/db/J.cpp", "db_tests", ["-D" + MACRO], False),
    ("what the build made for the engine", "build/src/birlova_db_autogen/mocs_compilation.cpp", "birlova_db",
     ["-D" + MACRO], False),
    ("given, then taken back", "src/register/K.cpp", "birlova_register", ["-D" + MACRO, "-U", MACRO], False),
    ("other names", "src/register/L.cpp", "birlova_register",
     ["-D" + MACRO + "S", "-DX=" + MACRO, "-include", "{root}/cmake/Other.h"], False),
]


def macro_problems(r):
    return [l for l in r.stdout.splitlines() if f": compiled with {MACRO} for " in l]


class EngineMacro(unittest.TestCase):

    def test_only_the_engine_and_its_tests_carry_it_however_it_is_given(self):
        with tempfile.TemporaryDirectory() as root:
            build = os.path.join(root, "build")
            CheckedBuild.write(os.path.join(root, "cmake", "Forced.h"), f"#define {MACRO}\n")
            CheckedBuild.write(os.path.join(root, "cmake", "Other.h"), f"// not {MACRO}\n#define OTHER\n")
            CheckedBuild.write(os.path.join(build, "flags.rsp"), f"-O2 -D{MACRO}\n")
            entries = []
            for n, (_, unit, target, given, _) in enumerate(MACRO_CASES):
                top, _, rest = unit.removeprefix("build/").partition("/")
                output = f"{top}/CMakeFiles/{target}.dir/{rest}.o"
                args = [CXX, "-O2", *(a.format(root=root) for a in given), "-o", output, "-c", os.path.join(root, unit)]
                entries.append({"directory": build, "file": os.path.join(root, unit),
                                **({"arguments": args} if n % 2 else {"command": " ".join(args)})})
            CheckedBuild.write(os.path.join(build, "compile_commands.json"), json.dumps(entries))
            os.makedirs(os.path.join(root, "src"))
            r, _ = CheckedBuild.check(build, root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for what, unit, target, _, flagged in MACRO_CASES:
            with self.subTest(case=what):
                mine = [p for p in macro_problems(r) if p.startswith(f"{unit}: ")]
                self.assertEqual(len(mine), 1 if flagged else 0, r.stdout)
                if flagged:
                    self.assertTrue(mine[0].startswith(f"{unit}: compiled with {MACRO} for {target}  ("), mine[0])

    def test_a_definition_no_word_of_the_build_files_shows_is_read_from_the_build(self):
        # A project file CMake includes (CMAKE_PROJECT_INCLUDE), as a file of
        # cmake/ would, defines the macro for every target: the text check
        # reads nothing of it; the compile commands name each unit.
        with tempfile.TemporaryDirectory() as tmp:
            plant = os.path.join(tmp, "Plant.cmake")
            CheckedBuild.write(plant, f"add_compile_definitions({MACRO})\n")
            build = os.path.join(tmp, "build")
            made = subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", f"-DCMAKE_CXX_COMPILER={CXX}",
                                   f"-DCMAKE_PROJECT_INCLUDE={plant}", "-DBIRLOVA_BENCH=OFF"],
                                  capture_output=True, text=True)
            self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
            r, _ = CheckedBuild.check(build, ROOT)
        found = macro_problems(r)
        self.assertTrue(any(p.startswith(f"src/register/") for p in found), r.stdout)
        self.assertTrue(any(p.startswith(f"tests/core/") for p in found), r.stdout)
        self.assertFalse([p for p in found if p.startswith(("src/platform/db/", "tests/platform/db/"))], r.stdout)
        text = subprocess.run([sys.executable, LAYERS, ROOT], capture_output=True, text=True)
        self.assertFalse([l for l in text.stdout.splitlines() if MACRO in l], text.stdout)

    def test_a_build_without_its_compile_commands_fails(self):
        with tempfile.TemporaryDirectory() as build:
            r, found = CheckedBuild.check(build, ROOT)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertTrue(found[0].startswith(f"{build}: no compile commands to read"), r.stdout)


if __name__ == "__main__":
    unittest.main()
