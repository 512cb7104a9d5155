// A scan's column-against-constant conditions, checked on record bytes,
// select the same rows as the same conditions evaluated over decoded values.
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace db;

namespace {

// A fresh engine per statement: equality is then a scan, not an index lookup.
QStringList rowsOf(const QString &folder, const QString &sql)
{
    Engine e;
    e.setPrivateFolder(folder);
    e.setDataFolder(folder);
    QStringList out;
    for (const QVector<Value> &r : execute(e, sql).rows) out << QString::number(r[0].number);
    return out;
}

} // namespace

TEST(RawCondition, SelectsTheRowsTheEvaluatorSelects)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    // Blank, trailing NUL, an undefined Windows-1250 byte (read as '?'), a
    // cedilla letter, a blank number and a deleted row.
    testsupport::writeFile(path,
                           testsupport::dbfBytes({{"ID", 'N', 3, 0}, {"N", 'C', 6, 0}, {"V", 'N', 6, 1}},
                                                 {QByteArray("   1ADMIN    2.5"), QByteArray("   2        -1.0"),
                                                  QByteArray("   3AD\x81      2.5"), QByteArray("   4AD?      3.0"),
                                                  QByteArray("   5ADMIN") + '\0' + QByteArray("   0.5"),
                                                  QByteArray("   6ADM         "), QByteArray("   7Ab       2.0"),
                                                  QByteArray("   8\xAA        1.0"), QByteArray("*  9ADMIN    2.5")}));
    const QString e = home.path();
    const QStringList ops = {"=", "<>", "<", "<=", ">", ">="};
    const QStringList texts = {"\"ADMIN\"", "\"AD?\"", "\"\"", "\"ADMIN  \"", "\"ADM\"", "\"Ș\"", "\"ş\""};
    for (const QString &op : ops) {
        for (const QString &c : texts) {
            const QString evaluated =
                rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE N + \"\" %1 %2").arg(op, c)).join(',');
            EXPECT_EQ(rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE N %1 %2").arg(op, c)).join(','), evaluated)
                << op.toStdString() << " " << c.toStdString();
            EXPECT_EQ(rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE %2 %1 \"\" + N").arg(op, c)).join(','),
                      rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE %2 %1 N").arg(op, c)).join(','))
                << c.toStdString() << " " << op.toStdString() << " N";
        }
        for (const QString &c : {QStringLiteral("2.5"), QStringLiteral("-1"), QStringLiteral("\"2.5\"")}) {
            EXPECT_EQ(rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE V %1 %2").arg(op, c)).join(','),
                      rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE V + 0 %1 %2").arg(op, c)).join(','))
                << op.toStdString() << " " << c.toStdString();
            EXPECT_EQ(rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE %2 %1 V").arg(op, c)).join(','),
                      rowsOf(e, QStringLiteral("SELECT ID FROM t WHERE %2 %1 V + 0").arg(op, c)).join(','))
                << c.toStdString() << " " << op.toStdString() << " V";
        }
    }
    // A few by hand: trailing blanks and NULs ignored, a blank field is "".
    EXPECT_EQ(rowsOf(e, "SELECT ID FROM t WHERE N = \"ADMIN\"").join(','), "1,5");
    EXPECT_EQ(rowsOf(e, "SELECT ID FROM t WHERE N <> \"ADMIN\"").join(','), "2,3,4,6,7,8");
    EXPECT_EQ(rowsOf(e, "SELECT ID FROM t WHERE N = \"\"").join(','), "2");
}
