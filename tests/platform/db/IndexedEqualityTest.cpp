// An equality on a text column selects the same rows whichever way it is
// served: evaluated, checked on record bytes by a scan, or looked up through
// the index in memory or the one stored beside the table, also for texts
// holding the bytes Windows-1250 leaves undefined (read as '?').
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QThread>
#include <gtest/gtest.h>

using namespace db;

namespace {

QString idsOf(const ResultSet &rs)
{
    QStringList ids;
    for (const QVector<Value> &r : rs.rows) ids << QString::number(r[0].number);
    return ids.join(',');
}

QString rowsOf(Engine &e, const QString &path, const QString &where, const QString &key)
{
    return idsOf(execute(e, "SELECT ID FROM " + db::quote(path) + " WHERE " + where, {Value::fromText(key)}));
}

bool servedByStoredIndex(const QString &path)
{
    auto t = DbfTable::open(path);
    t->beginRead();
    const bool stored = t->hasStoredIndex(t->fieldIndex("N"));
    t->endRead();
    return stored;
}

// A process that looks the column up twice stores its index, once the
// table's last change is older than a tick of the file clock.
bool storeIndex(const QString &path)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        Engine e;
        for (int i = 0; i < 2; ++i) rowsOf(e, path, "N = ?", "ADMIN");
        if (servedByStoredIndex(path)) return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace

TEST(IndexedEquality, EveryPathSelectsTheRowsOfTheTextRead)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    testsupport::writeFile(path, testsupport::dbfBytes({{"ID", 'N', 3, 0}, {"N", 'C', 6, 0}},
                                                       {QByteArray("   1AD\x81   "), QByteArray("   2AD?   "),
                                                        QByteArray("   3ADMIN "), QByteArray("   4\x98     "),
                                                        QByteArray("   5?     "), QByteArray("   6A\x90\x83   "),
                                                        QByteArray("   7A??   "), QByteArray("   8AD\x88\x81  "),
                                                        QByteArray("*  9AD\x81   "), QByteArray("  10ADx   ")}));
    // Key, and the rows by hand: each undefined byte reads as '?'.
    const QList<std::pair<QString, QString>> cases = {{"AD?", "1,2"}, {QStringLiteral("AD\uFFFD"), "1,2"},
                                                      {"?", "4,5"},   {QStringLiteral("\uFFFD"), "4,5"},
                                                      {"A??", "6,7"}, {"AD??", "8"},
                                                      {"ADMIN", "3"}, {"AD", ""},
                                                      {"ADx", "10"}};

    QMap<QString, QString> scanned;
    for (const auto &[key, rows] : cases) {
        Engine evaluated, scan;
        EXPECT_EQ(rowsOf(evaluated, path, "N + \"\" = ?", key), rows) << key.toStdString();
        scanned[key] = rowsOf(scan, path, "N = ?", key); // a fresh engine scans
        EXPECT_EQ(scanned[key], rows) << key.toStdString();
    }

    Engine indexed;
    indexed.writableTable(path)->addIndex(1);
    for (const auto &[key, rows] : cases) EXPECT_EQ(rowsOf(indexed, path, "N = ?", key), rows) << key.toStdString();

    ASSERT_TRUE(storeIndex(path));
    for (const auto &[key, rows] : cases) {
        Engine fresh; // served by the stored index
        EXPECT_EQ(rowsOf(fresh, path, "N = ?", key), rows) << key.toStdString();
    }
}
