// INI codec with profile semantics, the locked counter, and the registry store.
#include "platform/Cp1250.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::IniDocument;
using platform::ProfileFile;
using testsupport::readFile;

namespace {

// Tests the settings storage on three levels: the INI text edited in memory, the settings file on
// disk with its counter, and the registry kept as an INI file. The in-memory tests compare exact
// bytes, because an edit may change only the line it names. The disk tests each work in a scratch
// home and mostly follow one pattern: seed a value, provoke a failure or a rival, then check that
// the old bytes survived or that the counter moved by exactly one step per call. Process-wide
// settings such as the file size limit and the lock wait are put back before the test ends.
TEST(IniDocument, ReadsWithProfileSemantics)
{
    // Covers spaces around a value, quotes that protect spaces, a second section differing only in
    // case, and both CRLF and LF line ends. The byte BA is read as Windows-1250, the encoding used
    // when none is passed.
    const QByteArray text =
        "; comment\r\n[SERVER]\r\nIDGOS = 57 \r\nQuoted=\"  a b \"\r\n\r\n"
        "[Server]\r\nIDGOS=99\r\n[ion]\nNume=\xBA"
        "tefan\nEmpty=\n";
    const IniDocument d = IniDocument::fromBytes(text);
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"SERVER", "IDGOS", "57"}, // first section of that name wins
        {"server", "idgos", "57"},
        {" Server ", "Quoted", "  a b "},
        {"ION", "NUME",
         "\xC5\x9F"
         "tefan"}, // s cedilla, from Windows-1250
        {"ion", "Empty", ""},
        {"ion", "Missing", ""},
        {"Missing", "IDGOS", ""},
    };
    for (const auto &k : cases)
        EXPECT_EQ(d.value(k.section, k.key), QString::fromUtf8(k.value)) << k.section << "/" << k.key;
    // value() gives an empty text for an empty key and for a missing one alike; only contains()
    // tells them apart.
    EXPECT_TRUE(d.contains("ion", "empty"));
    EXPECT_FALSE(d.contains("ion", "missing"));
}

TEST(IniDocument, WritesKeepOtherLines)
{
    IniDocument d = IniDocument::fromBytes("; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    d.setValue("a", "X", "10"); // replaced in place, spelling kept
    d.setValue("A", "z", "3");  // appended to the section, before the blank line
    d.setValue("C", "w",
               QString::fromUtf8("\xC4\x8C"
                                 "ara")); // new section at the end
    // A blank line is put before the new section, and the letter C4 8C in UTF-8 is written as the
    // single Windows-1250 byte C8. The literal is split after \xC8 because the following "a" would
    // otherwise be taken as another hex digit.
    EXPECT_EQ(d.toBytes(), QByteArray("; top\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=\xC8"
                                      "ara\r\n"));
    EXPECT_EQ(d.keys("a"), QStringList({"x", "z"}));
    EXPECT_EQ(d.sections(), QStringList({"A", "B", "C"}));
}

// A line the program does not write goes back byte for byte: bytes that
// Windows-1250 leaves undefined, invalid UTF-8, lone LF or CR line ends,
// a byte-order mark and a last line without its end.
TEST(IniDocument, LinesNotWrittenKeepTheirBytes)
{
    struct Case {
        const char *what;
        IniDocument::Encoding enc;
        QByteArray before, after;
    };
    // The line that is written always ends in CRLF, whatever it had: "Y=1" with a lone CR becomes
    // "Y=6" with CRLF, while the LF of the line before it stays.
    const Case cases[] = {
        {"Windows-1250 undefined bytes", IniDocument::Encoding::Cp1250,
         "; \x81\x83\x88\x90\x98\r\n[SERVER]\r\nNOTE=a\x98"
         "b\r\nIDGOS=5\r\n",
         "; \x81\x83\x88\x90\x98\r\n[SERVER]\r\nNOTE=a\x98"
         "b\r\nIDGOS=6\r\n"},
        {"invalid UTF-8", IniDocument::Encoding::Utf8, "\xEF\xBB\xBF[A]\nX=\xC3\x28\xFF\nY=1\rZ=\xE2\x82\r\n",
         "\xEF\xBB\xBF[A]\nX=\xC3\x28\xFF\nY=6\r\nZ=\xE2\x82\r\n"},
        {"last line without its end", IniDocument::Encoding::Cp1250, "[SERVER]\nIDGOS=5\nLAST=\x83",
         "[SERVER]\nIDGOS=6\r\nLAST=\x83"},
    };
    for (const Case &c : cases) {
        IniDocument d = IniDocument::fromBytes(c.before, c.enc);
        // The UTF-8 case changes Y, the others IDGOS; the edited line has undecodable bytes on its
        // neighbours, so decoding and encoding the whole text again would show up here.
        d.setValue(d.sections().first(), c.enc == IniDocument::Encoding::Utf8 ? "Y" : "IDGOS", "6");
        EXPECT_EQ(d.toBytes(c.enc), c.after) << c.what;
    }
    // A key added after a last line without its end starts a line of its own.
    IniDocument d = IniDocument::fromBytes("[A]\nX=\x83", IniDocument::Encoding::Cp1250);
    // The old last line gets the missing CRLF but keeps its byte 83.
    d.setValue("A", "Y", "1");
    EXPECT_EQ(d.toBytes(), QByteArray("[A]\nX=\x83\r\nY=1\r\n"));
}

TEST(ProfileFile, ReadWriteAndCounter)
{
    testsupport::ScratchHome home;
    ProfileFile f(home.file("Birlova.set"));
    EXPECT_EQ(f.value("SERVER", "IDGOS"), "");        // no file yet
    // The counter returns the value it finds and stores the next one, so 1 is handed out and 2 is
    // left in the file.
    EXPECT_EQ(f.nextCounter("SERVER", "IDGOS"), "1"); // missing key starts at 1
    EXPECT_EQ(f.value("SERVER", "IDGOS"), "2");
    f.setValue("Server", "IDRC", "7");
    EXPECT_EQ(f.value("SERVER", "idrc"), "7");
    f.setValue("SERVER", "X", "007");
    // Only the stored successor is formatted afresh: 007 is returned with its zeros, 8 is written.
    EXPECT_EQ(f.nextCounter("server", "x"), "007"); // text returned as read
    EXPECT_EQ(f.value("SERVER", "X"), "8");
    f.setValue("SERVER", "BAD", "1a");
    const QByteArray before = readFile(f.path());
    EXPECT_THROW(f.nextCounter("SERVER", "BAD"), platform::PlatformError);
    EXPECT_EQ(readFile(f.path()), before); // not advanced
}

// A counter at the top of its range is an error naming it; nothing is written.
TEST(ProfileFile, CounterThatCannotAdvanceIsAnError)
{
    testsupport::ScratchHome home;
    ProfileFile f(home.file("Birlova.set"));
    // The largest signed 64-bit number: it has no successor to store, so the call must fail before
    // handing it out.
    f.setValue("SERVER", "IDCHIT", "9223372036854775807");
    const QByteArray before = readFile(f.path());
    try {
        f.nextCounter("SERVER", "IDCHIT");
        ADD_FAILURE() << "no error";
    } catch (const platform::PlatformError &e) {
        EXPECT_TRUE(e.message().contains("SERVER/IDCHIT")) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(f.path()), before);
    // One below the top still works, since its successor is the top itself and can be stored.
    f.setValue("SERVER", "IDCHIT", "9223372036854775806");
    EXPECT_EQ(f.nextCounter("SERVER", "IDCHIT"), "9223372036854775806");
}

// A write that fails half way (here the file size limit) leaves the old
// file whole and nothing beside it.
TEST(ProfileFile, FailedWriteLeavesTheOldFile)
{
    testsupport::ScratchHome home;
    ProfileFile f(home.file("Birlova.set"));
    f.setValue("SERVER", "IDGOS", "41");
    const QByteArray before = readFile(f.path());
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the code under test can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit oldLimit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    struct rlimit limit = oldLimit;
    // Only the soft limit is lowered, so the old one can be restored without privileges. The 20000
    // characters below cannot fit in 4096 bytes.
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_THROW(f.setValue("SERVER", "NOTE", QString(20000, 'x')), platform::PlatformError);
    // The limit and the handler hold for the whole process, so they are restored before the checks
    // and the counter call that writes again.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readFile(f.path()), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList({"Birlova.set"}));
    EXPECT_EQ(f.nextCounter("SERVER", "IDGOS"), "41");
}

TEST(ProfileFile, TwoProcessesNeverShareAnId)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Birlova.set");
    ProfileFile(path).setValue("SERVER", "IDGOS", "1");
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        // Real processes are needed, each with its own descriptors, so that only the lock on the
        // file keeps their read and write steps apart.
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            QFile out(home.file(QString("ids%1.txt").arg(p)));
            if (!out.open(QIODevice::WriteOnly)) _exit(2);
            ProfileFile f(path);
            for (int i = 0; i < 1000; ++i) out.write(f.nextCounter("SERVER", "IDGOS").toLatin1() + "\n");
            out.close();
            // Ends the child here; it must not go on with the parent's loop, the checks or the
            // exit handlers.
            _exit(0);
        }
    }
    // Both children must have finished before their lists are read; exit status 2 means a list
    // could not be opened.
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The set drops duplicates, so a single id given to both processes makes its size fall below
    // 2000. Starting from 1, 2000 calls hand out 1 to 2000 and leave 2001.
    QSet<int> ids;
    for (int p = 0; p < 2; ++p)
        for (const QByteArray &l : readFile(home.file(QString("ids%1.txt").arg(p))).split('\n'))
            if (!l.isEmpty()) ids.insert(l.toInt());
    EXPECT_EQ(ids.size(), 2000);
    EXPECT_EQ(ProfileFile(path).value("SERVER", "IDGOS"), "2001");
}

// What stands under the name of the file written beside a settings file
// (Birlova.set, registry.ini), or under the settings file's own name, in
// a folder others can write: a leftover beside is removed and never
// followed, a settings file that is a link is written through, anything
// else is an error naming it. Nothing outside the folder is written, and
// nothing waits.
TEST(ProfileFile, NothingUnderItsNamesIsFollowedOrWaitedOn)
{
    enum Kind { LinkOutside, DanglingLink, HardLinkToTable, Fifo, Folder, LinkToTable, LinkToJournal, LinkToBinary };
    struct Case {
        const char *what;
        bool beside; // planted as "<file>.new", else as the file itself
        Kind kind;
        const char *error; // empty: the write succeeds
    };
    const Case cases[] = {
        {"link beside to a file outside", true, LinkOutside, ""},
        {"dangling link beside", true, DanglingLink, ""},
        {"hard link beside to a table", true, HardLinkToTable, ""},
        {"FIFO beside", true, Fifo, ""},
        {"folder beside", true, Folder, ".new is in the way"},
        {"the file a link outside", false, LinkOutside, ""},
        {"the file a dangling link", false, DanglingLink, "cannot be reached"},
        {"the file a FIFO", false, Fifo, "is not a plain file"},
        {"the file a folder", false, Folder, "is not a plain file"},
        // A link to a file of the engine is refused at once, the file untouched.
        {"the file a link to a table", false, LinkToTable, "which is no settings file"},
        {"the file a link to a journal", false, LinkToJournal, "which is no settings file"},
        {"the file a link to a file with zero bytes", false, LinkToBinary, "which is no settings file"},
    };
    // Runs the same cases against both kinds of settings file. Either write turns IDGOS from 5
    // into 6, one by counting and the other by setting it, so one check serves both.
    struct Store {
        const char *name;
        QString (*file)(const testsupport::ScratchHome &);
        IniDocument::Encoding enc;
        QByteArray text;
        const char *section;
        void (*write)(const QString &file);
    };
    const Store stores[] = {
        {"Birlova.set", [](const testsupport::ScratchHome &h) { return h.file("Birlova.set"); },
         IniDocument::Encoding::Cp1250, "[SERVER]\r\nIDGOS=5\r\n", "SERVER",
         [](const QString &file) { ProfileFile(file).nextCounter("SERVER", "IDGOS"); }},
        {"registry.ini", [](const testsupport::ScratchHome &) { return platform::Registry::storePath(); },
         IniDocument::Encoding::Utf8, "[Software\\Test]\nIDGOS=5\n", "Software\\Test",
         [](const QString &) { platform::Registry::write("Software\\Test", "IDGOS", "6"); }},
    };
    for (const Store &store : stores)
        for (const Case &c : cases) {
            const std::string label = std::string(store.name) + ": " + c.what;
            testsupport::ScratchHome home;
            QTemporaryDir outsideDir;
            // The path is asked for after the scratch home exists, as the registry's place depends
            // on it.
            const QString file = store.file(home), folder = QFileInfo(file).path();
            const QString table = folder + "/Chitante.dbf", outside = outsideDir.filePath("profile");
            const QByteArray tableBytes = QByteArray(232, 'T');
            testsupport::writeFile(table, tableBytes);
            const QString journal = table + "-journal", binary = folder + "/Chitante.bak";
            // The size is given because the text holds a zero byte, which would otherwise end it.
            // A readable IDGOS line follows on purpose: text that looks like settings must not get
            // the file accepted. The .bak copy has the same bytes without the journal's name.
            const QByteArray journalBytes = QByteArray("BJRN\0\1", 6) + "[SERVER]\r\nIDGOS=5\r\n";
            testsupport::writeFile(journal, journalBytes);
            testsupport::writeFile(binary, journalBytes);
            testsupport::writeFile(file, store.text);
            // For a link in the file's own place this is the target to be written, so it starts
            // with valid settings; otherwise it must stay as it is.
            testsupport::writeFile(outside, c.beside ? QByteArray("keep\n") : store.text);
            const QString planted = c.beside ? file + ".new" : file;
            const QByteArray at = QFile::encodeName(planted);
            // Frees the name, since the calls below fail if something already stands there.
            if (!c.beside) QFile::remove(file);
            switch (c.kind) {
            case LinkOutside: ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), at.constData()), 0); break;
            case DanglingLink:
                // The target does not exist; following the link for writing would create it, which
                // the check for ".made" catches.
                ASSERT_EQ(::symlink(QFile::encodeName(outside + ".made").constData(), at.constData()), 0);
                break;
            // Shares the table's data, so writing into this name instead of replacing it would
            // change the table.
            case HardLinkToTable: ASSERT_EQ(::link(QFile::encodeName(table).constData(), at.constData()), 0); break;
            case Fifo: ASSERT_EQ(::mkfifo(at.constData(), 0644), 0); break;
            case Folder: ASSERT_TRUE(QDir().mkpath(planted)); break;
            case LinkToTable: ASSERT_TRUE(QFile::link(table, planted)); break;
            case LinkToJournal: ASSERT_TRUE(QFile::link(journal, planted)); break;
            case LinkToBinary: ASSERT_TRUE(QFile::link(binary, planted)); break;
            }
            // Taken after planting, so that any difference later comes from the code under test.
            const auto outsideBefore = testsupport::tree(outsideDir.path());
            QElapsedTimer clock;
            clock.start();
            // Opening a FIFO can block for good, so the access runs in a child that can time out.
            // The error message comes back as its text, empty on success.
            const testsupport::ChildResult r = testsupport::inChild([&]() -> QString {
                try {
                    ProfileFile(file, store.enc).read();
                    store.write(file);
                    return {};
                } catch (const platform::PlatformError &e) {
                    return e.message();
                }
            });
            ASSERT_FALSE(r.timedOut) << label;
            ASSERT_EQ(r.signal, 0) << label;
            if (c.kind == LinkToTable || c.kind == LinkToJournal) {
                EXPECT_LT(clock.elapsed(), 1000) << label;
            }
            EXPECT_EQ(testsupport::readFile(table), tableBytes) << label;
            EXPECT_EQ(testsupport::readFile(journal), journalBytes) << label;
            EXPECT_EQ(testsupport::readFile(binary), journalBytes) << label;
            // A non-empty expected text means the access must fail, and its message must name the
            // planted entry, which is the ".new" file for those cases.
            if (*c.error) {
                EXPECT_TRUE(r.text.contains(c.error) && r.text.contains(QFileInfo(planted).fileName()))
                    << label << ": " << r.text.toStdString();
            } else {
                EXPECT_EQ(r.text, "") << label;
                // A link to the file is kept and its target written.
                const QString written = c.beside ? file : outside;
                EXPECT_EQ(ProfileFile(written, store.enc).value(store.section, "IDGOS"), "6") << label;
                // Writing through a link must not replace the link with a plain file.
                EXPECT_EQ(QFileInfo(file).isSymLink(), !c.beside) << label;
            }
            // Skipped only when the file is a link that is written through, because its target
            // outside then changes rightly.
            if (c.beside || *c.error) {
                EXPECT_EQ(testsupport::tree(outsideDir.path()), outsideBefore) << label;
            }
            if (c.beside && *c.error) {
                EXPECT_EQ(testsupport::readFile(file), store.text) << label;
            }
            EXPECT_FALSE(QFile::exists(outside + ".made")) << label;
            EXPECT_FALSE(QFile::exists(outside + ".new")) << label;
            // A folder beside is refused, not removed. Elsewhere both tests are needed: exists()
            // follows links and is false for a dangling one.
            if (c.kind != Folder) {
                EXPECT_FALSE(QFileInfo(file + ".new").exists() || QFileInfo(file + ".new").isSymLink()) << label;
            }
        }
}

// A lock another holds is waited for a bounded time, then the access is
// refused as "in use", naming the file; nothing is written.
TEST(ProfileFile, ALockHeldElsewhereIsRefusedAsInUse)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Birlova.set");
    ProfileFile(path).setValue("SERVER", "IDGOS", "5");
    const QByteArray before = readFile(path);
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    // Zeroed, so start and length are 0 and the lock covers the whole file; F_OFD_SETLK also
    // requires l_pid to be 0.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // This lock belongs to the open file, not to the process, so it stands against another
    // descriptor in this same process. An ordinary process lock would not conflict here.
    ASSERT_EQ(::fcntl(held.handle(), F_OFD_SETLK, &fl), 0);
    // The wait is shared by all ProfileFile objects: shortened here to keep the test quick, and
    // set back below before any check can fail.
    ProfileFile::setLockWait(200);
    QElapsedTimer clock;
    clock.start();
    QString refused;
    try {
        ProfileFile(path).nextCounter("SERVER", "IDGOS");
    } catch (const platform::PlatformError &e) {
        refused = e.message();
    }
    ProfileFile::setLockWait(10000);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(refused.contains("is in use") && refused.contains(path)) << refused.toStdString();
    EXPECT_EQ(readFile(path), before);
}

TEST(Registry, FileStoreUnderConfigHome)
{
    testsupport::ScratchHome home;
    const QString key = "Software\\Vendrel\\96";
    EXPECT_EQ(platform::Registry::storePath(), home.path() + "/config/birlova/registry.ini");
    EXPECT_FALSE(platform::Registry::keyExists(key));
    EXPECT_EQ(platform::Registry::read(key, "SERVER"), "");
    EXPECT_TRUE(platform::Registry::keyExists(key)); // created by the first read
    platform::Registry::write(key, "Cale", "/srv/date \xC8");
    EXPECT_EQ(platform::Registry::read(key, "CALE"), "/srv/date \xC8");
    // Neither the key nor the value name depends on case, while a sibling key ending in 91 does
    // not see the value.
    EXPECT_EQ(platform::Registry::read("software\\vendrel\\96", "cale"), "/srv/date \xC8");
    EXPECT_EQ(platform::Registry::read("Software\\Vendrel\\91", "Cale"), "");
}

} // namespace
