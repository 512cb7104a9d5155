// The backup archive against an independent python3 reader and writer, and
// the reader's answer to damaged and hostile archives.
#include "platform/archive/BackupArchive.h"
#include "platform/Cp1250.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using archive::ArchiveError;
using testsupport::readFile;
using testsupport::rowBytes;
using testsupport::tree;
using testsupport::writeFile;
namespace BackupArchive = archive::BackupArchive;

namespace {

QString script() { return testsupport::sourcePath("tests/platform/archive/fixtures/b22.py"); }

// The script path goes first, so a caller's list begins with the mode: "read" takes an archive and
// a folder, "write" takes an archive followed by pairs of stored name and source path.
testsupport::ProcessResult python(const QStringList &args)
{
    return testsupport::run(testsupport::python3(), QStringList{script()} + args);
}

// Sizes around the reader's 65536-byte block, so adjacent streams straddle it.
const QList<QPair<QString, QByteArray>> &sampleFiles()
{
    // Built once and shared by the tests. The order matters: it is the order of the entries in the
    // archives, and UnpacksPythonArchivesByteForByte takes Gospodar.dbf by its index, 2.
    static const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a1.txt"), QByteArray("x")},
        {QStringLiteral("Datorii.dbf"), rowBytes(65535, 2)},
        {QStringLiteral("Gospodar.dbf"), rowBytes(65536, 3)},
        {QStringLiteral("Pag1.dbf"), rowBytes(65537, 4)},
        {QStringLiteral("Plăţi ştiinţă.dbf"), rowBytes(200000, 5)},
        {QStringLiteral("zeros.bin"), QByteArray(300000, '\0')},
    };
    return files;
}

QStringList writeSamples(const QString &folder)
{
    // The paths come back in the order of sampleFiles(), so an archive written from them can be
    // compared byte for byte with one the script writes from the same list.
    QStringList paths;
    for (const auto &f : sampleFiles()) {
        writeFile(QDir(folder).filePath(f.first), f.second);
        paths << QDir(folder).filePath(f.first);
    }
    return paths;
}

TEST(BackupArchive, PythonReadsOurArchiveAndWritesTheSameBytes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src");
    QDir(dir.path()).mkpath("out");
    QStringList paths = writeSamples(dir.filePath("src"));
    writeFile(dir.filePath("src/empty.dat"), {});
    // The empty file goes between two stored ones, so leaving it out must not disturb the entries
    // that follow it.
    paths.insert(1, dir.filePath("src/empty.dat"));
    const QString ours = dir.filePath("ours.b22");
    BackupArchive::write(ours, paths);

    // An archive begins with its number of entries as four little-endian bytes. Seven paths were
    // given and six must be counted.
    EXPECT_EQ(qFromLittleEndian<qint32>(readFile(ours).constData()), sampleFiles().size())
        << "the empty file is not stored";
    const auto r = python({"read", ours, dir.filePath("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    for (const auto &f : sampleFiles())
        EXPECT_EQ(readFile(QDir(dir.filePath("out")).filePath(f.first)), f.second) << qPrintable(f.first);

    QStringList pairs;
    // The script is told the stored names outright, while write() gets only paths. The archives
    // can match only if write() stores the bare file name, without its folder, and if the empty
    // file is absent here as well.
    for (const auto &f : sampleFiles()) pairs << f.first << dir.filePath("src/" + f.first);
    const QString theirs = dir.filePath("theirs.b22");
    ASSERT_EQ(python(QStringList{"write", theirs} + pairs).exitCode, 0);
    EXPECT_EQ(readFile(ours), readFile(theirs)) << "best-level zlib streams, byte for byte";
}

// Files of several 1 MiB blocks are compressed block by block on all cores:
// each entry must still be one zlib stream (python inflates it and checks
// its checksum), and the bytes must not depend on the number of threads.
TEST(BackupArchive, ArchiveMadeOnManyThreadsIsOneStreamPerFileAndTheSameAsOnOne)
{
    // The sizes surround the edges of a 1 MiB block: 2,200,000 bytes are two full blocks and a
    // part, left() cuts 1,100,000 bytes to exactly 1,048,576 and then to one more, and the zeros
    // fill exactly three blocks.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("Datorii.dbf"), rowBytes(2200000, 7)},
        {QStringLiteral("one block.dbf"), rowBytes(100000, 8).repeated(11).left(1 << 20)},
        {QStringLiteral("a byte over.dbf"), rowBytes(100000, 9).repeated(11).left((1 << 20) + 1)},
        {QStringLiteral("small.dbf"), rowBytes(5000, 10)},
        {QStringLiteral("zeros.bin"), QByteArray(3 << 20, '\0')},
    };
    QTemporaryDir dir;
    QStringList paths;
    for (const auto &f : files) {
        writeFile(dir.filePath("src/" + f.first), f.second);
        paths << dir.filePath("src/" + f.first);
    }
    BackupArchive::write(dir.filePath("one.b22"), paths, {}, 1);
    // Only the number of threads, the last argument, differs between the two calls, so a
    // difference in the bytes can come from nothing else.
    BackupArchive::write(dir.filePath("many.b22"), paths, {}, 4);
    EXPECT_EQ(readFile(dir.filePath("one.b22")), readFile(dir.filePath("many.b22")));

    QDir(dir.path()).mkpath("python");
    const auto r = python({"read", dir.filePath("many.b22"), dir.filePath("python")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QDir(dir.path()).mkpath("ours");
    const auto u = BackupArchive::unpack(dir.filePath("many.b22"), dir.filePath("ours"));
    EXPECT_FALSE(u.failed) << qPrintable(u.error);
    QMap<QString, QByteArray> expected;
    for (const auto &f : files) expected.insert(f.first, f.second);
    // Whole folders are compared, so an extra or misnamed file fails the test just as wrong
    // contents would. The two readers have folders of their own, so neither can hide what the
    // other left out.
    EXPECT_EQ(tree(dir.filePath("python")), expected);
    EXPECT_EQ(tree(dir.filePath("ours")), expected);
}

TEST(BackupArchive, UnpacksPythonArchivesByteForByte)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src");
    QDir(dir.path()).mkpath("dest");
    writeSamples(dir.filePath("src"));
    QStringList pairs;
    for (const auto &f : sampleFiles()) pairs << f.first << dir.filePath("src/" + f.first);
    // The stored name carries a folder with a Windows separator. Only its last part may be used,
    // and Gospodar2.dbf differs from the names of the samples, so it replaces none of them.
    pairs << "sub\\Gospodar2.dbf" << dir.filePath("src/Gospodar.dbf");
    const QString archive = dir.filePath("theirs.b22");
    ASSERT_EQ(python(QStringList{"write", archive} + pairs).exitCode, 0);

    int lastPosition = 0, lastCount = 0;
    // The callback keeps only its latest values. After the last of the seven entries, the six
    // samples and the one in a folder, both position and count must be 7.
    const auto result = BackupArchive::unpack(archive, dir.filePath("dest"), [&](int p, int c) {
        lastPosition = p;
        lastCount = c;
    });
    EXPECT_FALSE(result.failed) << qPrintable(result.error);
    EXPECT_EQ(lastPosition, sampleFiles().size() + 1);
    EXPECT_EQ(lastCount, sampleFiles().size() + 1);
    QMap<QString, QByteArray> expected;
    for (const auto &f : sampleFiles()) expected.insert(f.first, f.second);
    expected.insert("Gospodar2.dbf", sampleFiles()[2].second);
    EXPECT_EQ(tree(dir.filePath("dest")), expected);
}

TEST(BackupArchive, WritesNothingForNoFilesAndUnpacksAnEmptyArchive)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("empty"), {});
    // The only source is empty and empty files are not stored, so there is no entry to write and
    // not even an archive with a count of 0 may appear.
    BackupArchive::write(dir.filePath("none.b22"), {dir.filePath("empty")});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.b22")));

    // Four zero bytes are a count of 0 with nothing after it: a complete archive, so unpacking
    // succeeds with an empty list.
    writeFile(dir.filePath("zero.b22"), QByteArray(4, '\0'));
    QDir(dir.path()).mkpath("dest");
    const auto r = BackupArchive::unpack(dir.filePath("zero.b22"), dir.filePath("dest"));
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.unpacked.isEmpty());
}

TEST(BackupArchive, ReplacesAFileOfTheSameNameInAnyCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("dest");
    writeFile(dir.filePath("dest/GOSPODAR.DBF"), "old contents");
    writeFile(dir.filePath("Gospodar.dbf"), "new");
    BackupArchive::write(dir.filePath("a.b22"), {dir.filePath("Gospodar.dbf")});
    EXPECT_FALSE(BackupArchive::unpack(dir.filePath("a.b22"), dir.filePath("dest")).failed);
    // The old file keeps its spelling and gets the new contents. Where file names are case
    // sensitive, a second file called Gospodar.dbf would show up in the tree and fail the
    // comparison.
    EXPECT_EQ(tree(dir.filePath("dest")), (QMap<QString, QByteArray>{{"GOSPODAR.DBF", "new"}}));
}

TEST(BackupArchive, RefusesAMissingArchiveAndASourceOf2GiB)
{
    QTemporaryDir dir;
    EXPECT_THROW(BackupArchive::unpack(dir.filePath("missing.b22"), dir.path()), ArchiveError);

    QFile big(dir.filePath("big.dbf"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 2,147,483,648 bytes are one more than the largest value of the signed 32-bit size field.
    // Resizing sets the length without writing that much data.
    ASSERT_TRUE(big.resize(qint64(1) << 31)); // sparse
    big.close();
    // Caught by hand because the message is checked too: it must tell the user about the 2 GB
    // limit.
    try {
        BackupArchive::write(dir.filePath("big.b22"), {big.fileName()});
        FAIL() << "a file of 2 GiB was stored";
    } catch (const ArchiveError &e) {
        EXPECT_TRUE(e.message().contains("2 GB")) << qPrintable(e.message());
    }
    // A refused source must not leave a partly written archive behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("big.b22")));
}

// Hand-made entries for the table of bad archives.
QByteArray i32(qint32 v)
{
    QByteArray b(4, '\0');
    // The byte order is fixed whatever the host: i32(3) gives 03 00 00 00.
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray deflated(const QByteArray &body)
{
    // compressBound gives the largest size the stream can need. compress2 puts the real length in
    // size, and the buffer is cut to it; otherwise spare zero bytes would follow the stream and
    // shift the next entry.
    uLongf size = compressBound(uLong(body.size()));
    QByteArray out(int(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(body.constData()),
              uLong(body.size()), 9);
    out.resize(int(size));
    return out;
}

QByteArray entry(const QByteArray &name, const QByteArray &body)
{
    // An entry is the name's length, the name, the unpacked size and the zlib stream. The stream's
    // own length is not stored, so the next entry is found only where this stream ends.
    return i32(qint32(name.size())) + name + i32(qint32(body.size())) + deflated(body);
}

// One archive and what unpacking it must leave. A failed archive may still leave files, so failed
// and files are stated separately.
struct BadCase {
    const char *label;
    QByteArray archive;
    bool failed;
    QStringList files; // what appears in the target folder
};

TEST(BackupArchive, TableOfBadArchives)
{
    const QByteArray one = entry("one.dbf", rowBytes(1000, 1));
    const QByteArray two = entry("two.dbf", rowBytes(70000, 2));
    const QByteArray three = entry("three.dbf", rowBytes(90000, 3));
    const QByteArray body = rowBytes(500, 9);
    // Bad names and impossible sizes are refused before a file is made; a stream found bad while
    // it is read leaves its file behind, as "abc" shows. Deflate packs at most about 1032 bytes
    // into one: deflated("x") is 9 bytes, far too few for the claimed 41,280, while 61,920 real
    // zeros are accepted.
    const QList<BadCase> cases = {
        {"truncated in the third entry",
         (i32(3) + one + two + three).chopped(200),
         true,
         {"one.dbf", "three.dbf", "two.dbf"}},
        {"truncated in a name", i32(1) + i32(10) + "abc", true, {}},
        {"truncated before a size", i32(1) + i32(3) + "abc", true, {}},
        {"count larger than the entries", i32(2) + one, true, {"one.dbf"}},
        {"negative count", i32(-1) + one, true, {}},
        {"climbing name, slashes", i32(1) + entry("../../evil.dbf", body), false, {"evil.dbf"}},
        {"climbing name, backslashes", i32(1) + entry("..\\..\\evil.dbf", body), false, {"evil.dbf"}},
        {"absolute name", i32(1) + entry("/tmp/evil.dbf", body), false, {"evil.dbf"}},
        {"drive name", i32(1) + entry("C:\\Windows\\evil.dbf", body), false, {"evil.dbf"}},
        {"name '..'", i32(1) + entry("..", body), true, {}},
        {"name 'x/..'", i32(1) + entry("x/..", body), true, {}},
        {"name '.'", i32(1) + entry(".", body), true, {}},
        {"name ending in a slash", i32(1) + entry("dir/", body), true, {}},
        {"name holding NUL", i32(1) + entry(QByteArray("a\0b.dbf", 7), body), true, {}},
        {"empty name", i32(1) + i32(0) + i32(1) + deflated("x"), true, {}},
        {"name of 256 bytes", i32(1) + entry(QByteArray(256, 'n'), body), true, {}},
        {"negative name length", i32(1) + i32(-5) + "abc", true, {}},
        {"huge name length", i32(1) + i32(0x7fffffff) + "abc", true, {}},
        {"negative size", i32(1) + i32(3) + "abc" + i32(-1) + deflated(body), true, {}},
        {"huge size", i32(1) + i32(3) + "abc" + i32(0x7fffffff) + deflated(body), true, {}},
        {"size above what the rest can hold", i32(1) + i32(3) + "abc" + i32(1032 * 40) + deflated("x"), true, {}},
        {"size at the deflate limit", i32(1) + entry("zero.bin", QByteArray(1032 * 60, '\0')), false, {"zero.bin"}},
        {"size below the stream's", i32(1) + i32(3) + "abc" + i32(10) + deflated(body), true, {"abc"}},
        {"corrupt stream",
         i32(1) + i32(3) + "abc" + i32(500) + QByteArray("\x78\xda\xff\xff\xff\xff", 6),
         true,
         {"abc"}},
        {"name of 255 bytes", i32(1) + entry(QByteArray(255, 'n'), body), false, {QString(255, 'n')}},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        // The target lies three folders deep, so a climb of two levels from it would end in
        // root/a, still inside the tree listed below.
        const QString dest = root.filePath("a/b/dest");
        QDir().mkpath(dest);
        writeFile(root.filePath("archive.b22"), c.archive);
        const auto r = BackupArchive::unpack(root.filePath("archive.b22"), dest);
        EXPECT_EQ(r.failed, c.failed) << qPrintable(r.error);
        // The archive lies in the same root, so it belongs to the expected list.
        QStringList expected{"archive.b22"};
        for (const QString &f : c.files) expected << "a/b/dest/" + f;
        QStringList found = tree(root.path()).keys();
        // Sorting makes the lists comparable: the expected one starts with archive.b22, which
        // sorts after the names under a/b/dest.
        expected.sort();
        found.sort();
        EXPECT_EQ(found, expected) << "nothing outside the target";
    }
    // The entries before the cut are whole.
    QTemporaryDir root;
    // The table checks names only. Here the first case is unpacked again to check contents: the
    // cut takes 200 bytes from the end of the third entry, so the second must be complete.
    writeFile(root.filePath("t.b22"), (i32(3) + one + two + three).chopped(200));
    BackupArchive::unpack(root.filePath("t.b22"), root.path());
    EXPECT_EQ(readFile(root.filePath("two.dbf")), rowBytes(70000, 2));
}

// The count was lowered, or bytes follow the last entry: a restore fails,
// the agricultural register's import takes the entries the count names.
// Every entry that is unpacked holds its file's bytes exactly.
TEST(BackupArchive, BytesAfterTheLastEntryFailARestoreButNotAnImport)
{
    // The same map builds the entries and supplies the expected contents, looked up by file name.
    const QMap<QString, QByteArray> bodies = {
        {"one.dbf", rowBytes(1000, 1)}, {"two.dbf", rowBytes(70000, 2)}, {"three.dbf", rowBytes(90000, 3)}};
    const QByteArray entries = entry("one.dbf", bodies["one.dbf"]) + entry("two.dbf", bodies["two.dbf"])
                               + entry("three.dbf", bodies["three.dbf"]);
    struct Case {
        const char *label;
        QByteArray archive;
        QStringList files;
        bool restoreFails;
    };
    // Lowering the count leaves whole entries beyond the last one counted, so i32(2) must give
    // one.dbf and two.dbf and leave the third as surplus bytes. In the fifth case the surplus is
    // itself a valid entry, yet it must not be unpacked.
    const QList<Case> cases = {
        {"the count of its entries", i32(3) + entries, {"one.dbf", "three.dbf", "two.dbf"}, false},
        {"count lowered by one", i32(2) + entries, {"one.dbf", "two.dbf"}, true},
        {"count lowered to 0", i32(0) + entries, {}, true},
        {"one byte after the last entry", i32(3) + entries + "x", {"one.dbf", "three.dbf", "two.dbf"}, true},
        {"a whole entry after the last",
         i32(1) + entry("one.dbf", bodies["one.dbf"]) + entry("two.dbf", "x"),
         {"one.dbf"},
         true},
        {"count 0 and nothing after", i32(0), {}, false},
    };
    for (const Case &c : cases) {
        // Each archive is read in both modes. The mode may change only the verdict: the files
        // unpacked must be the same, even when the restore fails.
        for (const auto tail : {BackupArchive::Tail::Refused, BackupArchive::Tail::Ignored}) {
            SCOPED_TRACE(std::string(c.label) + (tail == BackupArchive::Tail::Refused ? " (restore)" : " (import)"));
            QTemporaryDir root;
            const QString dest = root.filePath("dest");
            QDir().mkpath(dest);
            writeFile(root.filePath("archive.b22"), c.archive);
            const auto r = BackupArchive::unpack(root.filePath("archive.b22"), dest, {}, tail);
            EXPECT_EQ(r.failed, tail == BackupArchive::Tail::Refused && c.restoreFails) << qPrintable(r.error);
            QMap<QString, QByteArray> expected;
            for (const QString &f : c.files) expected.insert("dest/" + f, bodies[f]);
            // The archive is compared by its bytes as well, so unpacking may not alter it.
            expected.insert("archive.b22", c.archive);
            EXPECT_EQ(tree(root.path()), expected);
        }
    }
}

} // namespace
