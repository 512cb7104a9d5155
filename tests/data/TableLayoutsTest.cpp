// Every table of the data folder created from its layout: the file's own
// field descriptors (read from the header bytes) against the layout, the
// column counts and a few descriptors that matter.
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks table creation at the level of bytes: readDescriptors parses the DBF header itself, so a
// mistake shared by the data layer's writer and reader would still show. The test first creates
// the files in one temporary folder, and the later checks reread them there by name, so the
// creation loop must run first. Comparing a file with its layout would accept a layout that is
// itself wrong; the fixed counts and the spot descriptors pin the layouts too. Lookup of a layout
// by name is checked last.
struct Desc {
    QString name;
    char type;
    int width, decimals;
};

// A file that does not open gives an empty list, which the callers then report as a wrong size.
QVector<Desc> readDescriptors(const QString &path)
{
    QFile f(path);
    QVector<Desc> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray b = f.readAll();
    // Descriptors are 32 bytes each, follow a 32-byte file header and end at a 0x0D byte. With
    // three columns they start at 32, 64 and 96, and the end mark is at 128. The size test stops
    // the loop in a file cut short.
    for (int off = 32; off + 32 <= b.size() && b[off] != '\x0D'; off += 32) {
        const QByteArray name = b.mid(off, 11);
        // The name field is 11 bytes padded with NULs: it is cut at the first NUL, or taken whole
        // when there is none. quint8 keeps a width above 127 from turning negative where char is
        // signed.
        out << Desc{QString::fromLatin1(name.left(name.indexOf('\0') < 0 ? 11 : name.indexOf('\0'))), b[off + 11],
                    quint8(b[off + 16]), quint8(b[off + 17])};
    }
    return out;
}

TEST(TableLayouts, CreatedFilesMatchLayouts)
{
    QTemporaryDir dir;
    const auto &tables = data::dataFolderTables();
    // These 27 and the log added below make the 28 files counted further down.
    ASSERT_EQ(tables.size(), 27);
    QVector<data::TableLayout> all(tables.begin(), tables.end());
    all << data::logLayout();
    for (const data::TableLayout &t : all) {
        const QString path = dir.filePath(t.fileName);
        data::createTable(t, path);
        const QVector<Desc> d = readDescriptors(path);
        // An ASSERT, since the loop below indexes the layout's columns by the file's.
        ASSERT_EQ(d.size(), t.columns.size()) << t.fileName.toStdString();
        for (int i = 0; i < d.size(); ++i) {
            const data::ColumnDef &c = t.columns[i];
            EXPECT_EQ(d[i].name, c.name.toUpper()) << t.fileName.toStdString() << " column " << i;
            EXPECT_EQ(d[i].type, c.dbfType()) << t.fileName.toStdString() << " " << c.name.toStdString();
            EXPECT_EQ(d[i].width, c.dbfWidth()) << t.fileName.toStdString() << " " << c.name.toStdString();
            EXPECT_EQ(d[i].decimals, c.dbfDecimals()) << t.fileName.toStdString() << " " << c.name.toStdString();
        }
    }

    struct Count {
        const char *file;
        int columns;
    } counts[] = {{"Ini.dbf", 3},          {"CODCL.dbf", 5},      {"DefZone.dbf", 4},    {"Gospodar.dbf", 19},
                  {"Pag1.dbf", 56},        {"Pag2.dbf", 24},      {"Pag4.dbf", 55},      {"Pag5.dbf", 143},
                  {"AutoDet.dbf", 28},     {"Pag6.dbf", 12},      {"Pag7.dbf", 7},       {"Pag8.dbf", 20},
                  {"Datorii.dbf", 19},     {"SoldCalc.dbf", 16},  {"Debit.dbf", 28},     {"Chitante.dbf", 27},
                  {"UndelDat.dbf", 8},     {"UndelSold.dbf", 13}, {"UndelDebit.dbf", 5}, {"ChitAnul.dbf", 26},
                  {"RegCasa.dbf", 7},      {"CONFIRM.dbf", 19},   {"Somatii.dbf", 16},   {"SomDet.dbf", 8},
                  {"Instiintari.dbf", 11}, {"ScVeterani.dbf", 7}, {"Popriri.dbf", 9},    {"Log.dbf", 5}};
    for (const Count &c : counts) EXPECT_EQ(readDescriptors(dir.filePath(c.file)).size(), c.columns) << c.file;

    // clang-format off
    struct Spot { const char *file; int index; const char *name; char type; int width, decimals; } spots[] = {
        {"Pag1.dbf", 1, "L1A", 'N', 10, 4},      {"Pag1.dbf", 55, "L11E", 'N', 10, 4},
        {"Pag4.dbf", 54, "AL8F", 'N', 10, 4},    {"Pag5.dbf", 142, "APA13", 'N', 7, 0},
        {"Pag5.dbf", 10, "P30001", 'N', 7, 0},   {"Datorii.dbf", 13, "CANT", 'N', 11, 4},
        {"Datorii.dbf", 2, "DINDATA", 'D', 8, 0}, {"SoldCalc.dbf", 1, "IDGOS", 'N', 11, 0},
        {"ChitAnul.dbf", 2, "SERIA", 'C', 10, 0}, {"RegCasa.dbf", 5, "PLATIT", 'N', 9, 0},
        {"Somatii.dbf", 4, "SUMA", 'N', 11, 0},   {"Somatii.dbf", 5, "DATACONF", 'N', 7, 0},
        {"CONFIRM.dbf", 13, "SUMA", 'N', 7, 0},   {"Pag7.dbf", 1, "LIN1", 'N', 12, 4},
        {"Pag2.dbf", 9, "VALOAREN", 'N', 12, 2},  {"Debit.dbf", 25, "VAL8", 'C', 10, 0},
        {"AutoDet.dbf", 2, "NRDOS", 'C', 18, 0},  {"Log.dbf", 4, "ACTIUNE", 'C', 120, 0},
    };
    // clang-format on
    for (const Spot &s : spots) {
        const QVector<Desc> d = readDescriptors(dir.filePath(s.file));
        // Indexes count from zero, so index 55 in Pag1.dbf is the last of its 56 columns. The
        // ASSERT keeps a shorter file from being read past its end.
        ASSERT_GT(d.size(), s.index) << s.file;
        EXPECT_EQ(d[s.index].name, QString(s.name)) << s.file;
        EXPECT_EQ(d[s.index].type, s.type) << s.file << " " << s.name;
        EXPECT_EQ(d[s.index].width, s.width) << s.file << " " << s.name;
        EXPECT_EQ(d[s.index].decimals, s.decimals) << s.file << " " << s.name;
    }
    // A name in another case finds its layout.
    EXPECT_EQ(data::layout("PAG1.dbf"), data::layout("Pag1"));
    EXPECT_EQ(data::layout("confirm.DBF")->fileName, "CONFIRM.dbf");
    // An unknown name gives a null pointer, so a caller with a name of uncertain origin has to
    // test the result before using it.
    EXPECT_EQ(data::layout("Nope.dbf"), nullptr);
}

} // namespace
