// The building calculation sheet byte for byte (Windows-1250, CR LF), and
// none at all on a full disk.
#include "register/buildings/BuildingSheet.h"
#include "taxes/BuildingCases.h"
#include "core/AppState.h"
#include "platform/ShellOpen.h"
#include "platform/PlatformError.h"
#include "support/datafolder/FullTemp.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reg;
using namespace buildingcases;

namespace {

// Ends each line with CR LF, the last one included, so the expected bytes finish with a line
// break. toLatin1 turns characters outside Latin-1 into question marks, so the lines passed in
// have to stay plain. The sheets below use ASCII, whose bytes are the same in UTF-8.
QByteArray crlf(const QStringList &lines)
{
    QByteArray b;
    for (const QString &l : lines) b += l.toLatin1() + "\r\n";
    return b;
}

// Runs ShowBuildingSheet as the program does and gives back the bytes of the file it wrote. It
// also checks that one path was opened and that it is the path returned, so a sheet opened twice
// or under another name fails here before its text is compared.
QByteArray sheetOf(const QString &person, const records::BuildingRow &row, const taxes::BuildingTaxRates &r)
{
    // The recorder has to exist before the sheet is shown, because the path is looked up in it
    // afterwards.
    platform::OpenRecorder opened;
    // The second argument says whether the owner is a natural person. It is derived from the same
    // string that goes to ShowBuildingSheet, so the two cannot disagree within a case.
    const taxes::BuildingSheetTexts t = SheetTextsFor(row, person == "FIZICA", "BIRLOVA", "POPESCU ION", "101");
    const QString path = ShowBuildingSheet(person, row, r, t);
    EXPECT_EQ(opened.opened(), QStringList{path});
    QFile f(path);
    // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and does not compile
    // in a function that returns a QByteArray. If the open fails, the empty result fails the
    // caller's comparison too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

// Compares four whole sheets, one for each pair of owner kind (FIZICA, JURIDICA) and building kind
// (residential, non-residential). Each case starts again from residential() and rates(), so no
// setting leaks from one sheet into the next.
TEST(BuildingTax, CalculationSheetsByteForByte)
{
    // The scratch home is in place before initFolders runs, and it lives until the end of the test
    // because the sheets are written and read back beneath it.
    testsupport::ScratchHome home;
    core::initFolders();
    // The closing line has 67 asterisks, unlike the 23 that underline the title.
    const QString stars(67, '*');

    records::BuildingRow b = residential();
    // The flag for a block with more than 3 floors and 8 flats lowers the rank and zone
    // coefficient by 0.10, here from 2.40 to 2.30, and adds the line that explains it.
    b.apt8 = "DA";
    taxes::BuildingTaxRates r = rates();
    // With inflation 5 and the flag for residential buildings of natural persons set, 1000 becomes
    // 1050. The value is 100 x 1000 x 1.05 x 2.30 x 0.90 = 217350, where 0.90 comes from an age of
    // 42 years (1980 to 2022). At 0.10 % that gives 217.35, rounded to 217.
    r.inflation = 5;
    r.inflationResidentialPF = true;
    EXPECT_EQ(
        sheetOf("FIZICA", b, r),
        crlf(
            {"FISA DE CALCUL CLADIRE",
             "***********************",
             " ",
             "BIRLOVA",
             "POPESCU ION, nr.ROL: 101",
             " ",
             "Tip persoana           : FIZICA",
             "Tip cladire            : REZIDENTIALA",
             "Rata inflatiei         : 5.00 %",
             "Suprafata              : 100.00 mp",
             "Destinatia cladirii    : Cladire",
             "Cod material           : beton...",
             "Cu toate utilitatile   : DA",
             "Situata in Zona        : A",
             "                Rangul    : 2",
             "Anul terminarii constructiei : 1980",
             " ",
             "Coeficient cf.Art.457 alin(2)    = 1000",
             "  corectat cu Rata inflatiei per.2017-2020 = 1050.00",
             "Coeficient cf.Art.457 alin(6)    = 2.40",
             "Fiind bloc cu peste 3 niveluri si 8 apt., coeficientul scade cu 0.10 cf. Art.457 art.(7) = 2.30",
             "Coeficient reducere dupa vechime Art.457 alin.(8)",
             "   - vechime : 42 ani",
             "   - coeficient de reducere = 10%",
             " ",
             " ",
             "Calculul valorii impozabile : Suprafata X CoefArt457alin2 X (1+RataInflatiei/100) * CoefArt457alin6 X (1-CoefVechime/100) =",
             " = 100.00 X 1000 X 1.05 X 2.30 X 0.90 = 217350.00 lei",
             " ",
             "Cota stabilita prin H.C.L.       = 0.10 %",
             "IMPOZIT CALCULAT : ValoareImpozabila X CotaHCL = 217350.00 X 0.10 / 100 = 217.35 lei",
             " ",
             "IMPOZIT FINAL (stabilit prin rotunjire) = 217 lei",
             stars}));

    b = residential();
    b.tipc = "N";
    b.valoaren = 25000;
    // An evaluation of a company's building holds for 3 years, so this one ended on 01.06.2021.
    // The rate of 0.40 % is replaced by 5 %: 25000 x 5 / 100 = 1250.
    b.dataeval = QDate(2018, 6, 1);
    r = rates();
    // The council's increase is applied after the tax is worked out: 1250 x 1.2 = 1500. It also
    // adds a line near the top of the sheet, before the kind of person.
    r.majHCL = 20;
    EXPECT_EQ(sheetOf("JURIDICA", b, r), crlf({"FISA DE CALCUL CLADIRE",
                                               "***********************",
                                               " ",
                                               "BIRLOVA",
                                               "POPESCU ION, nr.ROL: 101",
                                               " ",
                                               "Majorare conf.H.C.L.   : 20.00 %",
                                               "Tip persoana           : JURIDICA",
                                               "Tip cladire            : NEREZIDENTIALA",
                                               "Rata inflatiei         : 0.00 %",
                                               "Valoare evaluata   = 25000.00 lei",
                                               " corectata cu Rata inflatiei  = 25000.00 lei",
                                               "Cota stabilita prin H.C.L. = 0.40 %",
                                               "Data evaluarii           = 01.06.2018",
                                               "Data expirarii evaluarii = 01.06.2021",
                                               "Cladire neevaluata in ultimii 3 ani.",
                                               "  - Cota devine cf.Art.460 alin(8) = 5%",
                                               " ",
                                               "Calculul impozitului : ValoareImpozabila X Cota% =",
                                               " = 25000.00 X 5.00 / 100 = 1250.00 lei",
                                               " ",
                                               "Se aplica Majorare cf.H.C.L. 20.00 %",
                                               "IMPOZIT : Impozit Calculat X 1.2 = 1500.00",
                                               "IMPOZIT FINAL (stabilit prin rotunjire) = 1500 lei",
                                               stars}));

    // Natural person, non-residential, never evaluated, bought this year.
    b = residential();
    b.tipc = "N";
    // Without a building year there is no age reduction, so the last factor is 1.00 instead of the
    // 0.90 of the first sheet. The value is then 100 x 1000 x 1.00 x 2.40 x 1.00 = 240000, and 2 %
    // of it is 4800.
    b.anul = 0;
    // Taken in during 2022, the year of the calculation. The sheet still shows the full working up
    // to 4800 lei but ends with a tax of 0 in place of the usual final line.
    b.datain = QDate(2022, 2, 1);
    r = rates();
    EXPECT_EQ(sheetOf("FIZICA", b, r),
              crlf({"FISA DE CALCUL CLADIRE",
                    "***********************",
                    " ",
                    "BIRLOVA",
                    "POPESCU ION, nr.ROL: 101",
                    " ",
                    "Tip persoana           : FIZICA",
                    "Tip cladire            : NEREZIDENTIALA",
                    "Rata inflatiei     = 0.00 %",
                    "Valoare evaluata   = 0.00 lei",
                    " corectie cu Rata inflatiei = 0.00 lei",
                    "Cota stabilita prin H.C.L. = 0.40 %",
                    "Cladire neevaluata in ultimii 5 ani.",
                    "  - Cota devine cf.Art.458 alin(4) = 2%",
                    "    si Valoarea impozabila se calculeaza cf.Art.457 :",
                    "Suprafata X CoefArt457alin2 X (1+RataInflatiei/100) X CoefArt457alin6 X (1-CoefVechime/100) =",
                    " = 100.00 X 1000 X 1.00 X 2.40 X 1.00 = 240000.00 lei",
                    " ",
                    "Calculul impozitului : ValoareImpozabila X Cota% =",
                    " = 240000.00 X 2.00 / 100 = 4800.00 lei",
                    " ",
                    " ",
                    "CONSTRUCTIA ESTE DOBANDITA IN ANUL CURENT.",
                    "Valoare Impozit = 0",
                    stars}));

    // Company residential, expired; and the name "FisCCladiri<n>.txt" taken in turn.
    b = residential();
    // A company's residential building is taxed on valoarejr, not on the valoaren used for the
    // non-residential one above.
    b.valoarejr = 50000;
    // The three years end on 31.12.2021, so the evaluation has expired and 5 % replaces 0.10 %:
    // 50000 x 5 / 100 = 2500 instead of 50.
    b.dataeval = QDate(2018, 12, 31);
    // This case does not go through sheetOf, because it needs the path itself to check the folder
    // and the start of the name.
    platform::OpenRecorder opened;
    const QString p = ShowBuildingSheet("JURIDICA", b, rates(), SheetTextsFor(b, false, "BIRLOVA", "SC ALFA SRL", "7"));
    // Both sides are made absolute before they are compared, so a difference in how the Temp
    // folder is written does not matter.
    EXPECT_EQ(QFileInfo(p).absolutePath(), QFileInfo(core::folders().temp).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(p).fileName().startsWith("FisCCladiri")) << p.toStdString();
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), crlf({"FISA DE CALCUL CLADIRE",
                                 "***********************",
                                 " ",
                                 "BIRLOVA",
                                 "SC ALFA SRL, nr.ROL: 7",
                                 " ",
                                 "Tip persoana           : JURIDICA",
                                 "Tip cladire            : REZIDENTIALA",
                                 "Valoare evaluata   = 50000.00 lei",
                                 "Valoare evaluata corectata cu Rata inflatiei  = 50000.00 lei",
                                 "Cota stabilita prin H.C.L. = 0.10 %",
                                 "Data evaluarii           = 31.12.2018",
                                 "Data expirarii evaluarii = 31.12.2021",
                                 " - Evaluare expirata! Cota devine 5%  cf. Art.460 Alin.(8)",
                                 " ",
                                 "Calculul impozitului : ValoareEvaluata X Cota =",
                                 " = 50000.00 X 5.00 / 100 = 2500.00 lei",
                                 " ",
                                 "IMPOZIT FINAL (stabilit prin rotunjire) = 2500 lei",
                                 stars}));
}

// The sheet opens in the desktop's editor, which reads UTF-8 with every letter.
TEST(BuildingTax, SheetTextIsUtf8)
{
    // Calls WriteBuildingSheetFile directly with two lines, so the encoding is checked apart from
    // any calculation.
    testsupport::ScratchHome home;
    core::initFolders();
    const QString path = WriteBuildingSheetFile({QString::fromUtf8("ŞOIMUŞ Ţară"), "x"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The letters outside ASCII take two bytes each: C5 9E, C5 A2 and C4 83. The literal is cut
    // into pieces because a hex escape swallows the hex digits that follow it: without the cut,
    // the "a" of "ar" would become part of the escape \xA2.
    EXPECT_EQ(f.readAll(), QByteArray("\xC5\x9E"
                                      "OIMU"
                                      "\xC5\x9E"
                                      " \xC5\xA2"
                                      "ar\xC4\x83"
                                      "\r\nx\r\n"));
}

// A Temp that fills: the sheet is not written, nothing is left under its
// name, nothing opens, and the error names the file and the reason.
TEST(BuildingTax, AFullTempWritesNoSheetAndOpensNothing)
{
    testsupport::ScratchHome home;
    core::initFolders();
    // Set up after initFolders, and it lasts until the end of the test, since leftovers() is asked
    // after the failed write.
    testsupport::FullTemp temp;
    // Where a full Temp cannot be provided the test is skipped with the reason, rather than
    // passing without having tried the failure.
    if (!temp.available()) GTEST_SKIP() << temp.why().toStdString();
    platform::OpenRecorder opened;
    const records::BuildingRow row = residential();
    try {
        ShowBuildingSheet("FIZICA", row, rates(), SheetTextsFor(row, true, "BIRLOVA", "POPESCU ION", "101"));
        // Reached when ShowBuildingSheet returns normally, which is the failure here. An exception
        // of another type is not caught below and gtest reports it as a failure.
        ADD_FAILURE() << "no error";
    } catch (const platform::PlatformError &e) {
        // The number in the name starts at 0, so the first sheet in this folder would have been
        // FisCCladiri0.txt.
        EXPECT_TRUE(e.message().contains(temp.path() + "/FisCCladiri0.txt")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("No space left on device")) << e.message().toStdString();
    }
    // The open comes after a successful write, so a failed write must leave the recorder empty.
    // The next check makes sure that no partly written file stays behind under the sheet's name.
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_EQ(temp.leftovers(), QStringList());
}
