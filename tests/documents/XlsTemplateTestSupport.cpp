// The template engines' test helpers.
#include "XlsTemplateTestSupport.h"
#include "support/LibreOfficeCache.h"
#include "support/TestSupport.h"
#include <QDate>

namespace xlstpl {

// Builds the input of the workbook template tests and turns filled workbooks into files that can
// be read back. The data set is allocated here and handed to the caller. Record 3, for example, is
// dated 2022-03-03 and pays 30.75; a count of 0 gives the three columns without rows.
testsupport::MemDataSet *payments(int count)
{
    std::vector<std::vector<db::Value>> rows;
    for (int k = 1; k <= count; ++k)
        rows.push_back({db::Value::fromDate(QDate(2022, 3, 1).addDays(k - 1)),
                        db::Value::fromText(QStringLiteral("Platitor %1").arg(k)), db::Value::fromNumber(k * 10.25)});
    return new testsupport::MemDataSet({{"DATAP", 'D', 8, 0}, {"NUMEP", 'C', 40, 0}, {"SUMA", 'N', 12, 2}}, rows);
}

QString fixture(const QString &name) { return testsupport::sourcePath("tests/documents/fixtures/" + name); }

void convertOnce(const QStringList &files, const QString &outDir)
{
    // One pass for each output format, since a call takes a single target filter; both write into
    // the same outDir.
    testsupport::convertOnce(
        files, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"), outDir);
    testsupport::convertOnce(files, QStringLiteral("pdf"), outDir);
}

} // namespace xlstpl
