// The built-in function table read back by LibreOffice, one conversion for
// all: every worksheet function is written as a one-cell formula of its own
// tokens and the name and arguments LibreOffice shows must be ours, a fixed
// count and the maximum of a variable one included; every unused index must
// be unknown to it.
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::convertOnce;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool isPlaceholder(const TCellFunctionData &f) { return f.Name.startsWith(QLatin1String("NotAFunction")); }

// The arguments written, 1, 2, ...: all of a fixed count, the least (at
// least one) of a variable one.
QString arguments(const TCellFunctionData &f, QChar separator)
{
    const int count = f.MinArgCount == f.MaxArgCount ? f.MaxArgCount : qMin(f.MaxArgCount, qMax(f.MinArgCount, 1));
    QStringList args;
    for (int a = 0; a < count; ++a) args << QString::number(a + 1);
    return args.join(separator);
}

bool isVariable(const TCellFunctionData &f) { return !isPlaceholder(f) && f.MinArgCount != f.MaxArgCount; }

QByteArray integer(int v) { return QByteArray(1, char(0x1E)) + char(v & 0xFF) + char(v >> 8); }

// The tokens of "=0+NAME(1,...,max)" for a function of variable arguments
// with its token in the given class, the function token without and with
// its count, then "+": written as a variable one, read back as a fixed one
// in parentheses, so that LibreOffice takes its own maximum count off the
// stack.
QByteArray maxCallTokens(int index, char cls, bool fixed)
{
    const TCellFunctionData &f = FuncData(index);
    QByteArray t = integer(0);
    for (int a = 1; a <= f.MaxArgCount; ++a) t += integer(a);
    const QByteArray idx = QByteArray(1, char(index & 0xFF)) + char(index >> 8);
    if (fixed) t += char(cls | 0x01) + idx + char(0x15);
    else t += QByteArray(1, char(cls | 0x02)) + char(f.MaxArgCount) + idx;
    return t + char(0x03);
}

// The name LibreOffice shows for a function: its OpenFormula name, which
// prefixes a few legacy ones, names two others its own way and does not
// know three.
QString libreOfficeName(int index, const QString &name)
{
    static const QHash<int, QString> other{
        {204, QStringLiteral("DOLLAR")}, // USDOLLAR
        {215, QStringLiteral("JIS")},    // DBCS
        {352, QStringLiteral("#NAME!")}, // DATESTRING
        {353, QStringLiteral("#NAME!")}, // NUMBERSTRING
        {360, QStringLiteral("#NAME!")}, // PHONETIC
    };
    return other.value(index, name);
}

QString withoutPrefix(QString odf)
{
    for (const char *prefix : {"COM.MICROSOFT.", "LEGACY."})
        if (odf.startsWith(QLatin1String(prefix))) odf = odf.mid(int(qstrlen(prefix)));
    return odf;
}

// Index 255 calls add-in functions by name; every other index outside the
// table must be unknown to LibreOffice as a worksheet function.
bool isUnused(int index) { return isPlaceholder(FuncData(index)) && index != 255; }

// The formula written for unused indexes, "=7777+PI()", as tokens; the
// index of PI is replaced in the saved file.
const QByteArray kUnusedTokens("\x1E\x61\x1E\x41\x13\x00\x03", 7);

// Row index -> formula text of the first cell of each row.
QHash<int, QString> formulasByRow(const QString &fods)
{
    QHash<int, QString> out;
    QXmlStreamReader x(readFile(fods));
    int row = -1, cell = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("table-row")) {
            const int repeated = x.attributes().value(QLatin1String("table:number-rows-repeated")).toInt();
            row += 1;
            cell = 0;
            if (repeated > 1) row += repeated - 1;
        } else if (x.name() == QLatin1String("table-cell")) {
            if (cell++ == 0) out.insert(row, x.attributes().value(QLatin1String("table:formula")).toString());
        }
    }
    return out;
}

} // namespace

TEST(FunctionTable, EveryIndexIsReadByLibreOfficeAsOurFunctionWithItsArguments)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("functions.xls"));
    QVector<int> rowOf(FunctionCount, -1), maxRowOf(FunctionCount, -1);
    {
        TXLSAdapter adapter;
        TXLSFile f(&adapter, true);
        f.Connect();
        f.NewFile();
        f.SetActiveSheet(1);
        int row = 0;
        for (int i = 0; i < FunctionCount; ++i) {
            const TCellFunctionData &d = FuncData(i);
            if (isUnused(i)) f.SetCellFormula(row + 1, 1, QStringLiteral("=7777+PI()"));
            else if (!isPlaceholder(d))
                f.SetCellFormula(row + 1, 1, "=0+" + d.Name + "(" + arguments(d, QLatin1Char(',')) + ")");
            else continue;
            rowOf[i] = row++;
        }
        for (int i = 0; i < FunctionCount; ++i) {
            const TCellFunctionData &d = FuncData(i);
            if (!isVariable(d)) continue;
            QStringList args;
            for (int a = 1; a <= d.MaxArgCount; ++a) args << QString::number(a);
            f.SetCellFormula(row + 1, 1, "=0+" + d.Name + "(" + args.join(QLatin1Char(',')) + ")");
            maxRowOf[i] = row++;
        }
        f.Save(file);
    }
    QByteArray bytes = readFile(file);
    for (int i = 0; i < FunctionCount; ++i) {
        if (maxRowOf[i] < 0) continue;
        qsizetype found = -1;
        for (const char cls : {0x20, 0x40, 0x60}) {
            found = bytes.lastIndexOf(maxCallTokens(i, cls, false));
            if (found < 0) continue;
            bytes.replace(found, maxCallTokens(i, cls, true).size(), maxCallTokens(i, cls, true));
            break;
        }
        ASSERT_GE(found, 0) << i;
    }
    qsizetype at = 0;
    for (int i = 0; i < FunctionCount; ++i) {
        if (!isUnused(i)) continue;
        at = bytes.indexOf(kUnusedTokens, at);
        ASSERT_GE(at, 0) << i;
        bytes[at + 4] = char(i & 0xFF);
        bytes[at + 5] = char(i >> 8);
        at += kUnusedTokens.size();
    }
    writeFile(file, bytes);

    const QStringList out = convertOnce({file}, QStringLiteral("fods"), dir.filePath(QStringLiteral("lo")));
    const QHash<int, QString> formulas = formulasByRow(out.value(0));
    // A wrong fixed argument count shows up as other arguments: LibreOffice
    // takes its own count off the stack, which holds the 0 below them.
    static const QRegularExpression call(QStringLiteral("^of:=0\\+([A-Z0-9._]+|#NAME!)\\((.*)\\)$"));
    int functions = 0, unused = 0;
    for (int i = 0; i < FunctionCount; ++i) {
        if (rowOf[i] < 0) continue;
        const TCellFunctionData &d = FuncData(i);
        const QString text = formulas.value(rowOf[i]);
        if (isUnused(i)) {
            EXPECT_EQ(text, QStringLiteral("of:=7777+#NAME!()")) << i;
            ++unused;
            continue;
        }
        const QRegularExpressionMatch m = call.match(text);
        EXPECT_TRUE(m.hasMatch()) << i << " " << d.Name.toStdString() << ": " << text.toStdString();
        EXPECT_EQ(withoutPrefix(m.captured(1)), libreOfficeName(i, d.Name)) << i << ": " << text.toStdString();
        EXPECT_EQ(m.captured(2), arguments(d, QLatin1Char(';')))
            << i << " " << d.Name.toStdString() << ": " << text.toStdString();
        ++functions;
    }
    EXPECT_EQ(functions, 247);
    // The maximum of a variable count: LibreOffice reads exactly that many.
    int variable = 0;
    for (int i = 0; i < FunctionCount; ++i) {
        if (maxRowOf[i] < 0) continue;
        const TCellFunctionData &d = FuncData(i);
        const QString text = formulas.value(maxRowOf[i]);
        QStringList args;
        // LibreOffice reads the third argument of PERCENTRANK but does not show it.
        for (int a = 1; a <= (i == 329 ? 2 : d.MaxArgCount); ++a) args << QString::number(a);
        const QString expected = libreOfficeName(i, d.Name) + "(" + args.join(QLatin1Char(';')) + "))";
        EXPECT_TRUE(text.startsWith(QLatin1String("of:=0+(")) && withoutPrefix(text.mid(7)) == expected)
            << i << " " << d.Name.toStdString() << ": " << text.toStdString();
        ++variable;
    }
    EXPECT_GT(variable, 0);
    EXPECT_EQ(unused, 120);
}
