// Workbooks read back by xlrd and LibreOffice for the report tests.
#include "ReportReadback.h"
#include "support/LibreOfficeCache.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace enftest {

// Reads a produced workbook into text rows in two independent ways, so a test can compare them
// with plain string lists. One way runs a Python script that prints the sheet's name and then its
// rows; the other converts the file to CSV and reshapes each line. Both join cells with "|" and
// drop the empty cells at a row's end, so the helpers that split rows and look for leftover
// markers work on either result. A failed run or conversion is recorded as a test failure and does
// not stop the caller, who must expect an empty or partial result.
SheetDump readWithXlrd(const QString &xlsPath, int sheet)
{
    // A whole number prints without decimals (1.0 gives "1"), others are rounded to 6 places, and
    // dates become dd.mm.yyyy. A row "A", "", "" joins to "A||" and is cut to "A".
    const auto r = testsupport::runPython(QStringLiteral(R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(int(sys.argv[2]))
def text(c):
    if c.ctype == xlrd.XL_CELL_NUMBER:
        v = c.value
        return str(int(v)) if v == int(v) else repr(round(v, 6))
    if c.ctype == xlrd.XL_CELL_DATE:
        y, m, d, *_ = xlrd.xldate_as_tuple(c.value, b.datemode)
        return "%02d.%02d.%04d" % (d, m, y)
    return str(c.value)
print(s.name)
for r in range(s.nrows):
    print("|".join(text(s.cell(r, c)) for c in range(s.ncols)).rstrip("|"))
)"),
                                          {xlsPath, QString::number(sheet)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    // The last print ends in a newline, so the split leaves one empty piece. Only that one goes:
    // blank rows at the sheet's end stay, unlike in the CSV reader.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    SheetDump d;
    if (!lines.isEmpty()) d.name = lines.takeFirst();
    d.rows = lines;
    return d;
}

QStringList readWithLibreOffice(const QString &xlsPath, const QString &outDir)
{
    const QStringList out = testsupport::convertOnce({xlsPath}, QStringLiteral("csv"), outDir);
    EXPECT_EQ(out.size(), 1);
    QStringList rows;
    if (out.isEmpty()) return rows;
    QFile f(out.first());
    if (!f.open(QIODevice::ReadOnly)) return rows;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        QStringList parts;
        // Plain CSV without commas inside the fixture's texts.
        for (QString p : line.split(QLatin1Char(','))) {
            // Only the outer quotes are taken off; a quote doubled inside the text stays doubled.
            if (p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"'))) p = p.mid(1, p.size() - 2);
            parts << p;
        }
        while (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
        rows << parts.join(QLatin1Char('|'));
    }
    while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
}

QStringList cells(const QString &row) { return row.split(QLatin1Char('|')); }

bool noMarkerLeft(const QStringList &rows)
{
    // "#" counts only at a cell's start, which also catches errors such as "#REF!"; NRCRT counts
    // anywhere in the cell, in either case.
    for (const QString &r : rows)
        for (const QString &c : cells(r))
            if (c.startsWith(QLatin1Char('#')) || c.contains(QStringLiteral("NRCRT"), Qt::CaseInsensitive))
                return false;
    return true;
}

} // namespace enftest
