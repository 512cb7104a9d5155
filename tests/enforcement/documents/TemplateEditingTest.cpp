// Editing and restoring the data folder's templates on the file system:
// edit through the open recorder; restore answered DA or NU, with an office
// lock file beside the template, with the file missing, the companies'
// certificate beside an edited natural persons' one, a second template
// missing; restored files equal their resources.
#include "../EnforcementFixture.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/TemplateEditing.h"
#include "enforcement/reports/ListActions.h"
#include <QDir>
#include <QFile>

namespace {

using enforcement::RestoreResult;

// Checks how the data folder's templates are opened for editing and put back from the resources
// built into the program. SetUp fills the folder, a test then edits, deletes or locks files in it,
// and the outcome is read from the RestoreResult, the recorded message boxes and the bytes on
// disk. Answers are queued before a restore, because it asks while it runs. The expected bytes
// come from the same resource list the program uses, so the tests hold no copy of a template.
class Templates : public enftest::EnforcementFixture {
protected:
    QString folder() const { return core::folders().data; }
    QString file(const QString &name) const { return folder() + '/' + name; }
    // A file that cannot be opened, a missing one included, reads as an empty array.
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns nothing because gtest's ASSERT_ macros may only stand in void functions; a failure
    // there leaves this helper, not the calling test.
    static void write(const QString &p, const QByteArray &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Saves the resource to a passing file beside the data folder, not in it, so the folder under
    // test is left as it was. A name that is not in the list gives an empty array.
    QByteArray resource(const QString &name) const
    {
        for (const core::EditableTemplate &t : core::EditableTemplates::list())
            if (t.file == name) {
                const QString out = folder() + "/../resource.tmp";
                core::EditableTemplates::SaveResourceToFile(t.resourceId, t.resourceName, out);
                const QByteArray b = read(out);
                QFile::remove(out);
                return b;
            }
        return {};
    }
    // Gives the tests a complete folder to start from; a template they need missing is removed by
    // hand.
    void SetUp() override { core::EditableTemplates::ExtractMissingTemplates(folder()); }
};

TEST_F(Templates, EditOpensTheDataFolderFile)
{
    struct Case {
        QString file;
        bool present;
        bool opens;
    };
    const Case cases[] = {
        {"DeclImpPF.rtf", true, true},
        {"BordSomatii.xls", true, true},
        {"Titlu.rtf", false, false},  // a missing document opens nothing
        {"RegCasa.xls", false, true}, // a missing workbook goes to the shell as named
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // SetUp has put the file there, so its absence has to be made.
        if (!c.present) QFile::remove(file(c.file));
        opened.clear();
        core::MainActionContext ctx;
        ctx.handler = "ModelEdit";
        ctx.argument = c.file;
        core::MainActions actions;
        enforcement::installListActions(actions);
        actions.run(ctx);
        if (c.opens) {
            ASSERT_EQ(opened.opened().size(), 1);
            // Both paths are made absolute first, so that a different spelling of the same folder
            // does not count as a difference.
            EXPECT_EQ(QFileInfo(opened.opened()[0]).absoluteFilePath(), QFileInfo(file(c.file)).absoluteFilePath());
        } else {
            EXPECT_TRUE(opened.opened().isEmpty());
        }
    }
    // The entries that name no file open nothing.
    opened.clear();
    // An empty name must be turned away before it is joined to the folder, or the folder itself
    // would be handed over to be opened.
    EXPECT_FALSE(enforcement::EditTemplate(enforcement::TFInstiintari::instance(), folder(), QString()));
    EXPECT_TRUE(opened.opened().isEmpty());
}

TEST_F(Templates, RestoreAsksAndPutsTheResourceBack)
{
    struct Case {
        const char *what;
        QString file;
        int answer;
        bool lock;
        bool missing;
        RestoreResult result;
        QString lastText;
    };
    const QString done = "\rModelul a fost reinitializat!";
    const QString busy = "\rModelul este in utilizare!\rInchideti-l si reincercati!";
    const Case cases[] = {
        {"DA", "DeclImpPF.rtf", mrDa, false, false, RestoreResult::Restored, done},
        {"NU", "NotaPlata.xls", mrNu, false, false, RestoreResult::Declined,
         "\rDoriti sa punem inapoi modelul initial?"},
        {"lock file", "Aviz.rtf", mrDa, true, false, RestoreResult::InUse, busy},
        {"missing", "PVAutoIn.rtf", mrDa, false, true, RestoreResult::Restored, done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = file(c.file);
        const QByteArray edited = "{\\rtf1 edited by the town hall}";
        // A missing file is not written at all; the others get bytes that differ from the
        // resource, so that a restore and a refusal can be told apart.
        if (c.missing) QFile::remove(p);
        else write(p, edited);
        // The name LibreOffice gives its lock file: for Aviz.rtf it is ".~lock.Aviz.rtf#". Its
        // presence is what makes the template count as in use.
        const QString lock = folder() + "/.~lock." + c.file + "#";
        if (c.lock) write(lock, "user");
        // The first answer is for the question, the second for the message that follows it. After
        // NU there is no second box, so the last text is still the question.
        boxes.setAnswers({c.answer, mrOk});
        const int before = boxes.calls().size();
        EXPECT_EQ(enforcement::RestoreTemplate(folder(), c.file), c.result);
        ASSERT_GT(boxes.calls().size(), before);
        EXPECT_EQ(boxes.calls()[before].heading, "Refacere model initial");
        EXPECT_EQ(boxes.calls()[before].text, "\rDoriti sa punem inapoi modelul initial?");
        EXPECT_EQ(boxes.calls()[before].kind, MsgKind::Confirmation);
        EXPECT_EQ(boxes.last().text, c.lastText);
        // Only a Restored result may change the file; declined or in use, the edited bytes stay.
        EXPECT_EQ(read(p), c.result == RestoreResult::Restored ? resource(c.file) : edited);
        // Does nothing when no lock was written.
        QFile::remove(lock);
    }
}

TEST_F(Templates, RestoreWritesThatFileAndTheMissingOnesOnly)
{
    const QByteArray editedPf = "{\\rtf1 certificat PF al primariei}";
    // Both certificates are edited but only the companies' one is restored, so a mix-up of the two
    // would show in this file.
    write(file("CFiscal4.rtf"), editedPf);
    write(file("CFiscalPJ.rtf"), "{\\rtf1 certificat PJ al primariei}");
    write(file("Titlu.rtf"), "{\\rtf1 titlu editat}");
    QFile::remove(file("BordInstiintari.xls"));
    boxes.setAnswers({mrDa, mrOk});
    EXPECT_EQ(enforcement::RestoreTemplate(folder(), "CFiscalPJ.rtf"), RestoreResult::Restored);
    EXPECT_EQ(read(file("CFiscalPJ.rtf")), resource("CFiscalPJ.rtf"));
    EXPECT_EQ(read(file("CFiscal4.rtf")), editedPf);
    EXPECT_EQ(read(file("Titlu.rtf")), QByteArray("{\\rtf1 titlu editat}"));
    // Not the template asked for: it was missing, and a restore also brings back whatever the
    // folder lacks.
    EXPECT_EQ(read(file("BordInstiintari.xls")), resource("BordInstiintari.xls"));
    for (const core::EditableTemplate &t : core::EditableTemplates::list())
        EXPECT_TRUE(QFile::exists(file(t.file))) << t.file.toStdString();
}

TEST_F(Templates, ANameThatIsNoTemplateIsNotRestored)
{
    const int before = boxes.calls().size();
    // The name is checked before the question, so the result is Declined although nobody was asked
    // and no answer is queued.
    EXPECT_EQ(enforcement::RestoreTemplate(folder(), "Adresa.rtf"), RestoreResult::Declined);
    EXPECT_EQ(boxes.calls().size(), before);
}

} // namespace
