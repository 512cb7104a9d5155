// The shipped templates of the notes, notices, summonses and garnishments
// hold every key their documents fill, and the note's first column holds the
// name of each main tax whole.
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "data/records/TaxGroups.h"
#include "support/TestSupport.h"
#include "support/datafolder/DataFolderFixture.h"
#include <QFile>
#include <QFont>
#include <QFontMetricsF>

namespace {

// The helpers turn a template into upper-case text and expectKeys raises each key the same way, so
// the case of a key in a template does not matter.
class NoticeTemplates : public testsupport::DataFolderFixture {
protected:
    void SetUp() override { core::EditableTemplates::ExtractMissingTemplates(core::folders().data); }
    // Reads the first sheet only and puts each cell on its own line, so a key divided between two
    // cells is not found.
    QString xlsCells(const QString &file)
    {
        const auto r = testsupport::runPython(
            "import sys, xlrd\n"
            "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
            "print('\\n'.join(str(s.cell_value(r, c)) for r in range(s.nrows) for c in range(s.ncols)))\n",
            {core::dataFile(file)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QString::fromUtf8(r.out).toUpper();
    }
    // The raw RTF source is searched, markup included, so a key must stand there unbroken: a
    // formatting code in its middle would hide it. Latin-1 gives one character for each byte, so
    // no byte is lost in reading.
    QString rtf(const QString &file)
    {
        QFile f(core::dataFile(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromLatin1(f.readAll()).toUpper();
    }
    static void expectKeys(const QString &text, const QStringList &keys, const QString &file)
    {
        for (const QString &k : keys)
            EXPECT_TRUE(text.contains(k.toUpper())) << file.toStdString() << " " << k.toStdString();
    }
    // The prefix brings the opening bracket and the closing one is added here: "[NA" and "[D" with
    // a count of 2 give [NA1], [D1], [NA2], [D2]. The closing bracket keeps [D1] from being found
    // inside [D10].
    static QStringList numbered(const QStringList &prefixes, int count)
    {
        QStringList keys;
        for (int i = 1; i <= count; ++i)
            for (const QString &p : prefixes) keys << p + QString::number(i) + "]";
        return keys;
    }
};

TEST_F(NoticeTemplates, EveryKeyTheDocumentsFillIsThere)
{
    expectKeys(xlsCells("NotaPlata.xls"),
               {"[PRIMARIA]", "[NRDATA]", "[CUI]", "[ADRESAPRIM]", "[ROL]", "[NUMEP]", "[ADRESA]", "[USER]", "#DENUM",
                "#CONT", "#REST", "#CURENT", "#PENAL", "#DBF"},
               "NotaPlata.xls");
    // A note shows its number and date in two places, near its top and again in the "Nota de
    // plata" line further down.
    EXPECT_EQ(xlsCells("NotaPlata.xls").count("[NRDATA]"), 2);
    expectKeys(xlsCells("Formular1.xls"),
               {"[PRIMARIA]", "[NRDATA]", "[CUI]", "[ADRESAPRIM]", "[NUMEP]", "[JUD]", "[ADRESA]", "%NRCRT", "#DENUM",
                "#CONT", "#DEBIT", "#PENAL", "#DBF"},
               "Formular1.xls");
    const QStringList header = {"[JUDET]", "[COMUNA]", "[CUI]", "[PRIMAR]", "[INTOCMIT]", "[CONTABIL]", "[NR]",
                                "[DATA]",  "[NUMEP]",  "[CNP]", "[ROL]",    "[ADRESA]",   "[SAT]"};
    const QStringList lines = numbered({"[NA", "[NAT", "[IB", "[D", "[A", "[T"}, 20);
    // That makes 13 header keys, 120 line keys, 60 for the twelve numbered rows and 5 totals, 198
    // in all.
    expectKeys(rtf("Titlu.rtf"),
               header + lines + numbered({"[NO", "[RM", "[DC", "[AC", "[TO"}, 12)
                   + QStringList{"[TR]", "[TC]", "[TA]", "[TD]", "[TT]"},
               "Titlu.rtf");
    // Both garnishment forms share one key list. Unlike the title it has no [RM keys, but adds
    // four series of fifteen and the three keys ending in T] for the third party.
    for (const char *file : {"PopBanca2.rtf", "PopAngaj2.rtf"})
        expectKeys(rtf(file),
                   header + lines + numbered({"[NO", "[DC", "[AC", "[TO"}, 12)
                       + numbered({"[GR", "[TNRD", "[CSD", "[CONTV"}, 15)
                       + QStringList{"[NRT]", "[NUMETERT]", "[SEDIUTERT]", "[TD]", "[TA]", "[TT]"},
                   file);
}

TEST_F(NoticeTemplates, TheNotesFirstColumnHoldsEveryMainTaxWhole)
{
    // A column's width counts characters "0" of the sheet's Arial 10
    // (Liberation Sans), in 256ths; a cell keeps about a character of margin.
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
        "print(s.colinfo_map[0].width)\n",
        {core::dataFile("NotaPlata.xls")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Turns 256ths into characters: a stored width of 7680 would be 30 characters.
    const double column = QString::fromUtf8(r.out).trimmed().toDouble() / 256;
    QFont arial(QStringLiteral("Liberation Sans"));
    // Only the ratio of two widths is used, so the size cancels out; a large one keeps rounding of
    // the glyph widths negligible.
    arial.setPixelSize(1000);
    const QFontMetricsF m(arial);
    // A name as wide as 20 zeros needs a column of at least 21.5.
    for (const QString &tax : {records::BuildingTax, records::InnerLandTax, records::OuterLandTax, records::VehicleTax})
        EXPECT_GE(column, m.horizontalAdvance(tax) / m.horizontalAdvance(QStringLiteral("0")) + 1.5)
            << tax.toStdString();
}

} // namespace
