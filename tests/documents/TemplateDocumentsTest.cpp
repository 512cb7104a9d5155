// The editable RTF templates: every placeholder that their documents fill
// stands whole on one line of the file, survives LibreOffice's reading as
// text, and the body ends at the document's closing brace.
#include "platform/Cp1250.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::templatePath;

namespace {

// Goes number by number, not prefix by prefix: "[NA" and "[NAT" up to 2 give [NA1], [NAT1], [NA2],
// [NAT2]. The closing sign is part of the key and keeps [NA1] from being found inside [NA12].
QStringList numbered(const QStringList &prefixes, int last, const QString &close = "]")
{
    QStringList out;
    for (int n = 1; n <= last; ++n)
        for (const QString &p : prefixes) out << p + QString::number(n) + close;
    return out;
}

struct RtfTemplate {
    QString file;
    QStringList placeholders;
    bool fromMarker = false; // filled from the first line holding "JUDE" on
};

// Built once, on the first call, and shared by the tests. The order matters, because the suite's
// set-up pairs converted text i with entry i. Lists with a common part are put together from it,
// so a key added to that part is expected of each template that uses it.
const QList<RtfTemplate> &templates()
{
    static const QStringList garnishmentHead{"[JUDET]",     "[COMUNA]", "[CUI]",    "[PRIMAR]", "[INTOCMIT]",
                                             "[CONTABIL]",  "[NR]",     "[DATA]",   "[NUMEP]",  "[CNP]",
                                             "[ROL]",       "[SAT]",    "[ADRESA]", "[NRT]",    "[NUMETERT]",
                                             "[SEDIUTERT]", "[TD]",     "[TA]",     "[TT]"};
    // 19 fixed keys and 6 x 20, 4 x 12 and 4 x 15 numbered ones: 247 in all.
    static const QStringList garnishment = garnishmentHead + numbered({"[NA", "[NAT", "[D", "[A", "[IB", "[T"}, 20)
                                           + numbered({"[NO", "[DC", "[AC", "[TO"}, 12)
                                           + numbered({"[GR", "[TNRD", "[CSD", "[CONTV"}, 15);
    // The numbered keys here stand between dots instead of brackets, from .DEN1. to .T10., so
    // checks that look only for '[' do not see them.
    static const QStringList certificate =
        QStringList{"[JUDET]",      "[PRIMARIA]", "[COMUNA]",          "[CUI]",      "[CNP]",    "[NUMEP]",
                    "[ADRESA]",     "[ROL]",      "[CERTNR]",          "[CERTDATA]", "[CERENR]", "[CEREDATA]",
                    "[UTILIZATOR]", "[SUPPOZ]",   "[SERVESTE]",        "[TAXA]",     "[CHITNR]", "[CHITDATA]",
                    "[SUP]",        "[CAP2B]",    "[NEINMATRICULATE]", "[TOTAL]"}
        + numbered({".DEN", ".C", ".R", ".M", ".T"}, 10, ".");
    static const QStringList decision{"[ANUL]",  "[COMUNA]", "[CUI]",      "[ADRESAP]", "[DATA]",
                                      "[NRACT]", "[NUMEP]",  "[CNP]",      "[JUDET]",   "[SATUL]",
                                      "[ROL]",   "[ADRESA]", "[CONTABIL]", "[SCUT]",    "[TOT]"};
    static const QStringList vehicle{"[UAT]",   "[CUI]",         "[NR]",     "[DATA]",    "[NUMEP]",
                                     "[JUDET]", "[LOCALITATEA]", "[SATUL]",  "[ADRESA]",  "[CNP]",
                                     "[ROL]",   "[MARCA]",       "[COMBUS]", "[SERIEM]",  "[SERIE]",
                                     "[ANULF]", "[CAPACIT]",     "[TONAJ]",  "[DATADOB]", "[NRDOS]"};
    static const QList<RtfTemplate> list = {
        {"Titlu.rtf",
         QStringList{"[JUDET]", "[COMUNA]", "[CUI]", "[PRIMAR]", "[INTOCMIT]", "[CONTABIL]", "[NR]", "[DATA]",
                     "[NUMEP]", "[CNP]", "[ROL]", "[ADRESA]", "[SAT]", "[TR]", "[TC]", "[TA]", "[TD]", "[TT]"}
             + numbered({"[NA", "[NAT", "[IB", "[D", "[A", "[T"}, 20)
             + numbered({"[NO", "[RM", "[DC", "[AC", "[TO"}, 12),
         true},
        {"PopBanca2.rtf", garnishment, true},
        {"PopAngaj2.rtf", garnishment, true},
        {"CFiscal4.rtf", certificate + QStringList{"[CITIP]", "[CISERIA]", "[CINR]"}},
        {"CFiscalPJ.rtf", certificate},
        {"DeclImpPF.rtf", decision + numbered({"[CAT", "[S", "[T", "[C"}, 30)},
        {"DeclImpPJ.rtf", decision + numbered({"[CAT", "[S", "[T", "[C"}, 12)},
        {"ConfirmareD.rtf",
         {"[JUDET]", "[LOCALITATEA]", "[CF]",      "[NRCONF]",  "[DATACONF]", "[BORDNR]", "[BORDATA]",
          "[CODCL]", "[NUMEDEST]",    "[ADRDEST]", "[ROL]",     "[NUMEP]",    "[ADRESA]", "[LOCDEST]",
          "[SUMA]",  "[SUMATEXT]",    "[ADRNR]",   "[ADRDATA]", "[NATCL]",    "[SATUL]"}},
        {"Aviz.rtf", {"[UAT]", "[CUI]", "[NUMEP]", "[JUDET]", "[COMUNA]", "[SAT]", "[ADRESA]", "[CNP]"}},
        {"Angajament.rtf",
         {"[PRIMARIA]", "[CUI]", "[NUMEP]", "[JUDET]", "[COMUNA]", "[ROL]", "[SAT]", "[ADRESA]", "[CNP]", "[TOTAL]",
          "[AZI]"}},
        {"PVAutoIn.rtf", vehicle + QStringList{"[ACTD]", "[NRACTD]"}},
        {"PVAutoOut.rtf", vehicle
                              + QStringList{"[DATAINSTR]", "[ACTV]", "[NRACTV]", "[CERTRAD]", "[CERTRADD]", "[NUMENOU]",
                                            "[JUDNOU]", "[LOCNOU]", "[ADRNOU]"}},
    };
    return list;
}

// An unreadable file gives an empty list, and a file with bare line feeds comes back as a single
// line; both stop at the size check in EveryPlaceholderStandsOnOneLine. A CRLF at the end of the
// file leaves an empty last entry.
QStringList lines(const QString &file)
{
    QFile f(templatePath(file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return cp1250::decode(f.readAll()).split("\r\n");
}

class TemplateDocuments : public ::testing::Test {
protected:
    // One LibreOffice run converts the whole list before the first test. The loop below relies on
    // the results coming back in the order of the files passed in.
    static void SetUpTestSuite()
    {
        s_out = new QTemporaryDir;
        QStringList files;
        for (const RtfTemplate &t : templates()) files << templatePath(t.file);
        const QStringList texts = testsupport::libreOfficeConvert(files, "txt:Text", s_out->path());
        s_text = new QMap<QString, QString>;
        for (int i = 0; i < files.size(); ++i) {
            QFile f(texts[i]);
            // An output that cannot be opened gets no entry, which
            // LibreOfficeReadsEveryPlaceholderWhole reports as not converted instead of as a long
            // list of absent placeholders.
            if (f.open(QIODevice::ReadOnly)) s_text->insert(templates()[i].file, QString::fromUtf8(f.readAll()));
        }
    }
    static void TearDownTestSuite()
    {
        delete s_text;
        delete s_out;
    }
    // Pointers, so that the directory is made in set-up and removed in tear-down rather than at
    // program start and exit. The tests themselves read only s_text.
    static QTemporaryDir *s_out;
    static QMap<QString, QString> *s_text;
};
QTemporaryDir *TemplateDocuments::s_out = nullptr;
QMap<QString, QString> *TemplateDocuments::s_text = nullptr;

TEST_F(TemplateDocuments, EveryPlaceholderStandsOnOneLine)
{
    for (const RtfTemplate &t : templates()) {
        SCOPED_TRACE(qPrintable(t.file));
        const QStringList body = lines(t.file);
        ASSERT_GT(body.size(), 10);
        const QString whole = body.join('\n');
        for (const QString &p : t.placeholders) {
            // Keys are replaced as plain text, so a key lying inside another would be filled there
            // too and spoil the longer one.
            for (const QString &other : t.placeholders)
                EXPECT_TRUE(p == other || !other.contains(p, Qt::CaseInsensitive))
                    << qPrintable(p + " inside " + other);
            bool found = false;
            // Searched line by line, because a key broken over two lines must count as absent.
            for (const QString &line : body) found = found || line.contains(p, Qt::CaseInsensitive);
            EXPECT_TRUE(found) << qPrintable(p);
        }
        // U+FFFD is the usual sign for a byte that could not be decoded.
        EXPECT_FALSE(whole.contains(QChar(0xFFFD)));
    }
}

TEST_F(TemplateDocuments, HeaderBodyAndClosingBraceAsTheFillerReadsThem)
{
    for (const RtfTemplate &t : templates()) {
        SCOPED_TRACE(qPrintable(t.file));
        const QStringList body = lines(t.file);
        ASSERT_TRUE(body.first().startsWith("{\\rtf1"));
        int first = -1;
        for (int i = 0; i < body.size() && first < 0; ++i)
            if (body[i].contains("\\pard")) first = i;
        ASSERT_GT(first, 0);
        for (int i = 0; i < first; ++i) EXPECT_FALSE(body[i].contains('[')) << "placeholder in the header";
        // The body runs until the document's own closing brace: the last line.
        int balance = 1, end = -1;
        // The count starts at 1 for the brace opened by {\rtf1 in the header. A line such as {\b
        // Situatie}\par adds one and takes one away, leaving 1, while the document's own closing
        // brace brings 0 and ends the body.
        for (int i = first; i < body.size() && end < 0; ++i) {
            balance += int(body[i].count('{')) - int(body[i].count('}'));
            if (balance == 0) end = i;
        }
        EXPECT_EQ(body[end], "}");
        for (int i = end + 1; i < body.size(); ++i) EXPECT_TRUE(body[i].trimmed().isEmpty());
        if (t.fromMarker) {
            // JUDE is also the beginning of [JUDET], so the line with that key may itself be the
            // marker.
            int marker = -1;
            for (int i = 0; i < body.size() && marker < 0; ++i)
                if (body[i].contains("JUDE")) marker = i;
            ASSERT_GT(marker, 0);
            // ReplaceFrom() copies the lines before the marker as they are, so a key up there
            // would reach the finished document unfilled.
            for (int i = 0; i < marker; ++i) EXPECT_FALSE(body[i].contains('[')) << qPrintable(body[i]);
        }
    }
}

TEST_F(TemplateDocuments, LibreOfficeReadsEveryPlaceholderWhole)
{
    for (const RtfTemplate &t : templates()) {
        SCOPED_TRACE(qPrintable(t.file));
        ASSERT_TRUE(s_text->contains(t.file)) << "not converted";
        const QString text = s_text->value(t.file);
        for (const QString &p : t.placeholders) EXPECT_TRUE(text.contains(p, Qt::CaseInsensitive)) << qPrintable(p);
        // Nothing that looks like a placeholder is left that the filler does not know.
        static const QRegularExpression token(R"(\[[A-Za-z0-9]+\]|\.(Den|c|r|m|T)[0-9]+\.)");
        // Matches are looked up without regard to case, so .Den3. in the text answers to .DEN3. in
        // the list.
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const QString found = it.next().captured(0);
            EXPECT_TRUE(t.placeholders.contains(found, Qt::CaseInsensitive)) << "unknown " << qPrintable(found);
        }
    }
}

} // namespace
