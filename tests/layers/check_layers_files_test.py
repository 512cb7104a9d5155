#!/usr/bin/env python3
"""Proves that scripts/check-layers fails on what the engine's compiler-held
handles and the platform's file calls cannot see: a plain removal, rename,
copy, link or write of a file in src/ outside src/platform/, Qt's writers
of images, documents and printouts given a file's name and an open whose
mode is made from a number among them (each planted statement of a small
tree named or not as it is one or not), one planted in
a copy of the checkout's src/ (which passes without it), one inside a
function the allow-list names but not named by it or outside it, and an
entry of the allow-list whose function no longer makes its call; a file
of the engine's exec/ that includes the engine's facade, directly or
through another header, by its path or a relative one; and a friend of the
engine's statement scope, or a name of the tests' support in its facade,
that the check's lists do not name.

Usage: check_layers_files_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")

# (file, statement, flagged): each file of src/ holds one statement.
CASES = [
    ("register/A.cpp", "void f(const QString &p) { QFile::remove(p); }", True),
    ("register/B.cpp", "void f(const QString &a, const QString &b) { QFile::rename(a, b); }", True),
    ("register/C.cpp", "void f(const QString &a, const QString &b) { QFile::copy(a, b); }", True),
    ("admin/D.cpp", "void f(const QString &d, const QString &n) { QDir(d).remove(n); }", True),
    ("admin/E.cpp", "void f(const QString &d) { QDir().rmdir(d); }", True),
    ("admin/F.cpp", "void f(const QString &d) { QDir dir(d); dir.removeRecursively(); }", True),
    ("admin/G.cpp", "void f(const QDir &dir) { dir.rename(\"a\", \"b\"); }", True),
    ("core/H.cpp", "void f(const QString &p) { QFile file(p); file.remove(); }", True),
    ("core/I.cpp", "void f(const char *n) { ::unlink(n); }", True),
    ("core/J.cpp", "void f(const char *n) { unlink(n); }", True),
    ("core/K.cpp", "void f(const char *a, const char *b) { ::rename(a, b); }", True),
    ("core/L.cpp", "void f(const char *n) { std::remove(n); }", True),
    ("core/M.cpp", "void f(const char *a, const char *b) { std::rename(a, b); }", True),
    ("core/N.cpp", "void f(const std::string &p) { std::filesystem::remove_all(p); }", True),
    ("collections/O.cpp", "void f(QFile &file) { file.open(QIODevice::WriteOnly); }", True),
    ("collections/P.cpp", "void f(QFile &file) { file.open(QFile::Append); }", True),
    ("collections/Q.cpp", "int f(const char *n) { return ::open(n, O_WRONLY | O_CREAT, 0644); }", True),
    ("collections/R.cpp", "void f(const QString &p) { QSaveFile out(p); }", True),
    ("collections/S.cpp", "void f(const char *n) { FILE *out = fopen(n, \"w\"); }", True),
    ("collections/AE.cpp", "void f(const QString &p) { QFile(p).remove(); }", True),
    ("collections/AF.cpp", "void f(const QString &a, const QString &b) { QFile(dir.filePath(a)).rename(b); }", True),
    ("collections/AG.cpp", "void f(QFile &file) { file.open(QIODeviceBase::ReadWrite); }", True),
    # Qt's writers, given a file's name, and a mode made from a number
    ("collections/AH.cpp", "bool f(const QImage &image, const QString &p) { return image.save(p); }", True),
    ("collections/AI.cpp", "void f(const QString &p) { QPixmap pm(16, 16); pm.save(p, \"PNG\"); }", True),
    ("collections/AJ.cpp", "void f(QLabel *label, const QString &p) { label->pixmap().save(p); }", True),
    ("collections/AK.cpp", "void f(const QString &p) { QPicture().save(p); }", True),
    ("collections/AL.cpp", "void f(const QImage &i, const QString &p) { QImageWriter(p).write(i); }", True),
    ("collections/AM.cpp", "void f(const QString &p) { QPdfWriter out(p); }", True),
    ("collections/AN.cpp", "void f(QTextDocument *d, const QString &p) { QTextDocumentWriter(p).write(d); }", True),
    ("collections/AO.cpp", "void f(QPrinter &printer, const QString &p) { printer.setOutputFileName(p); }", True),
    ("collections/AP.cpp", "void f(const QString &p) { QSvgGenerator out; out.setFileName(p); }", True),
    ("collections/AQ.cpp", "void f(const QString &p) { QFile::setPermissions(p, QFile::ReadOwner); }", True),
    ("collections/AR.cpp", "void f(QFileDevice *file) { file->setPermissions(QFileDevice::ReadOwner); }", True),
    ("collections/AS.cpp", "void f(QProcess &q, const QString &p) { q.setStandardOutputFile(p); }", True),
    ("collections/AT.cpp", "void f(const QString &n) { QLocalServer::removeServer(n); }", True),
    ("collections/AU.cpp", "void f(QIODevice *device) { device->open(QIODevice::OpenMode(2)); }", True),
    ("collections/AV.cpp", "void f(QIODevice *device) { device->open(QIODeviceBase::OpenModeFlag(0x2)); }", True),
    ("collections/AW.cpp", "void f(QIODevice *device) { device->open(static_cast<QIODevice::OpenMode>(2)); }", True),
    ("collections/AX.cpp", "void f(QIODevice &device) { device.open(QIODevice::OpenMode::fromInt(2)); }", True),
    ("collections/AY.cpp", "void f(QIODevice &device) { device.open(2); }", True),
    # what is no plain file call
    ("register/T.cpp", "void f(QString &text) { text.remove(0, 1); }", False),
    ("register/U.cpp", "void f(std::vector<int> &v) { v.erase(std::remove_if(v.begin(), v.end(), odd), v.end()); }",
     False),
    ("register/V.cpp", "void f(std::vector<int> &v) { v.erase(std::remove(v.begin(), v.end(), 3), v.end()); }", False),
    ("register/W.cpp", "void f(QByteArray &bytes) { bytes.truncate(4); }", False),
    ("register/X.cpp", "void f(const QString &p) { platform::filecalls::unlink(p); }", False),
    ("register/Y.cpp", "void f(const QString &a, const QString &b) { platform::filemoves::rename(a, b); }", False),
    ("register/Z.cpp", "void f(const QString &p) { QFile file(p); file.open(QIODevice::ReadOnly); }", False),
    ("register/AA.cpp", "// QFile::remove(path);\nint x = 0;", False),
    ("register/AB.cpp", "void f() { say(\"QFile::remove(path)\"); }", False),
    ("register/AC.cpp", "void f(QHash<int, int> &set) { set.remove(3); }", False),
    ("register/AE.cpp", "void f(QPainter &p) { p.save(); p.restore(); }", False),
    ("register/AF.cpp", "void f(QLabel *label, QBuffer &b) { label->pixmap().save(&b, \"PNG\"); }", False),
    ("register/AG.cpp", "void f(QIODevice *device) { device->open(QIODevice::ReadOnly | QIODevice::Text); }", False),
    ("register/AH.cpp", "void f(QIODevice *d) { d->open(QIODevice::OpenMode(QIODevice::ReadOnly)); }", False),
    ("register/AI.cpp", "void f(int mask) { show(MsgButtons::fromInt(mask)); }", False),
    ("register/AJ.cpp", "void f(QImage &image, const QString &p) { image.load(p); }", False),
    # the platform's own calls
    ("platform/AD.cpp", "void f(const QString &p) { QFile::remove(p); }", False),
]


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checked_tree import CheckedTree  # noqa: E402

TREE = CheckedTree(ROOT)
write, check, edited, problems = TREE.write, TREE.check, TREE.edited, TREE.problems
planted = TREE.planted


class PlainFileCalls(TREE.case()):

    def test_names_every_plain_file_call_outside_the_platform(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, statement, _ in CASES:
                write(root, "src/" + rel, "// a file\n" + statement + "\n")
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, statement, flagged in CASES:
            with self.subTest(statement=statement):
                mine = [p for p in problems(r) if p.startswith(f"src/{rel}:")]
                self.assertEqual(len(mine), 1 if flagged else 0, r.stdout)
                if flagged:
                    self.assertTrue(mine[0].startswith(f"src/{rel}:2: a plain "), mine[0])

    def test_the_checkout_passes_and_a_planted_call_in_it_fails(self):
        root = self.tmp.name
        clean = check(root)
        self.assertEqual(clean.returncode, 0, clean.stdout + clean.stderr)
        r = edited(root, "register/fees/YearTaxes.cpp",
                   lambda text: text + "\nvoid planted(const QString &p) { QFile::remove(p); }\n")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        found = problems(r)
        self.assertEqual(len(found), 1, r.stdout)
        self.assertTrue(found[0].startswith("src/register/fees/YearTaxes.cpp:"), found[0])
        self.assertIn("a plain removal, rename or copy (QFile)", found[0])

    def test_only_the_calls_the_list_names_pass_inside_their_function(self):
        rel = "core/AdminUsers.cpp"
        # The named call again, as written or spaced otherwise, passes.
        again = edited(self.tmp.name, rel, lambda text: text.replace(
            "    QFile::remove(m_table);", "    QFile::remove(m_table);\n    QFile::remove( m_table );", 1))
        self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
        # Any other plain call inside the same function fails, as one outside
        # it does.
        for where, change in [
                ("inside", lambda text: text.replace(
                    "    QFile::remove(m_table);", "    QFile::remove(m_table);\n    QFile::remove(m_table + \".bak\");", 1)),
                ("inside, unnamed", lambda text: text.replace(
                    "    QFile::remove(m_table);", "    QFile::remove(m_table);\n    QFile(m_table).remove();", 1)),
                ("inside, a write", lambda text: text.replace(
                    "    QFile::remove(m_table);", "    QFile::remove(m_table);\n    QFile(m_table).open(QIODevice::Append);",
                    1)),
                ("outside", lambda text: text + "\nvoid planted(const QString &p) { QFile::rename(p, p + \"x\"); }\n")]:
            with self.subTest(where=where):
                r = edited(self.tmp.name, rel, change)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertEqual(len(problems(r)), 1, r.stdout)
                self.assertTrue(problems(r)[0].startswith(f"src/{rel}:"), r.stdout)

    def test_an_entry_whose_function_no_longer_makes_its_call_fails(self):
        rel = "core/AdminUsers.cpp"
        for change in [lambda text: text.replace("QFile::remove(m_table);", "platform::filecalls::unlink(m_table);"),
                       lambda text: text.replace("QFile::remove(m_table);", "QFile::remove(m_path);"),
                       lambda text: text.replace("::DropTable(", "::DropTableRenamed(")]:
            r = edited(self.tmp.name, rel, change)
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            self.assertIn(f"scripts/check-layers: FILE_CALLS_ELSEWHERE names QFile::remove(m_table) in DropTable of "
                          f"src/{rel}, which makes no such plain file call", problems(r))

    def test_a_header_of_plain_calls_or_the_engines_macro_outside_their_place_fails(self):
        for rel, text, what in [("register/fees/Planted.cpp", "#include <filesystem>\n", "#include <filesystem>"),
                                ("admin/Planted.h", "#include <QtCore/QSaveFile>\n", "#include <QSaveFile>"),
                                ("core/Planted.cpp", "# include <cstdio>\n", "#include <cstdio>"),
                                ("register/Planted.cpp", "#define BIRLOVA_ENGINE_SOURCE\n", "BIRLOVA_ENGINE_SOURCE")]:
            with self.subTest(rel=rel):
                r = planted(self.tmp.name, [(rel, text)])
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertEqual(len(problems(r)), 1, r.stdout)
                self.assertTrue(problems(r)[0].startswith(f"src/{rel}:1: {what}  ("), problems(r))
        for line in ["target_compile_definitions(birlova_register PRIVATE BIRLOVA_ENGINE_SOURCE)",
                     "target_compile_definitions(birlova_db PUBLIC BIRLOVA_ENGINE_SOURCE)",
                     "add_compile_definitions(BIRLOVA_ENGINE_SOURCE)"]:
            with self.subTest(line=line):
                r = edited(self.tmp.name, "CMakeLists.txt", lambda text: text + line + "\n")
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertEqual(len(problems(r)), 1, r.stdout)
                self.assertTrue(problems(r)[0].startswith("src/CMakeLists.txt:"), problems(r))
                self.assertIn(": BIRLOVA_ENGINE_SOURCE  (defined only for", problems(r)[0])
        r = planted(self.tmp.name, [("platform/Planted.cpp", "#include <filesystem>\n#include <QSaveFile>\n")])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        r = edited(self.tmp.name, "core/UserFile.cpp", lambda text: text.replace("#include <fcntl.h>\n", ""))
        self.assertIn("scripts/check-layers: FILE_HEADERS_ELSEWHERE names <fcntl.h> in src/core/UserFile.cpp, "
                      "which does not include it", problems(r))

    def test_an_entry_whose_file_no_longer_names_where_its_path_comes_from_fails(self):
        rel = "admin/TNetF.cpp"
        r = edited(self.tmp.name, rel, lambda text: text.replace("core::folders().temp", "core::folders().data"))
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn(f"scripts/check-layers: FILE_CALLS_ELSEWHERE says the path of closeList of src/{rel} comes "
                      f"from Temp: the run's own work folder, of which src/{rel} names nothing", problems(r))

    def test_exec_including_the_engines_facade_fails(self):
        for include, through in [("platform/db/Engine.h", False), ("platform/db/dataset/TQuery.h", True),
                                 ("../Engine.h", False), ("./../Engine.h", False), ("../dataset/TQuery.h", True),
                                 ("platform/db/exec/Executor.h", None), ("Executor.h", None)]:
            with self.subTest(include=include):
                rel = "platform/db/exec/Planted.cpp"
                r = planted(self.tmp.name, [(rel, f'#include "{include}"\n')])
                found = problems(r)
                if through is None:
                    self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                    continue
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertEqual(len(found), 1, r.stdout)
                self.assertTrue(found[0].startswith(f"src/{rel}: #include \"{include}\"  (src/platform/db/exec/ "
                                                    f"never includes the engine's facade"), found[0])
                self.assertEqual("reached through" in found[0], through, found[0])

    def test_a_friend_of_the_statement_scope_or_a_support_name_in_the_facade_fails(self):
        rel = "platform/db/Engine.h"
        anchor = "        friend class TTable;\n"
        for change, what in [
                (lambda text: text.replace(anchor, anchor + "        friend class reg::Sneaky;\n", 1),
                 "a friend of StatementScope, reg::Sneaky"),
                (lambda text: text.replace(anchor, anchor + "        friend class testsupport::Other;\n", 1),
                 "a name of the tests' support")]:
            with self.subTest(what=what):
                r = edited(self.tmp.name, rel, change)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertTrue(any(p.startswith(f"src/{rel}:") and what in p for p in problems(r)), r.stdout)


if __name__ == "__main__":
    unittest.main()
