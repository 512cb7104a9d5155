// Scans repeated on one open table (later ones read from the mapping, the
// texts of repeating columns reused) give every row as it is on disk, also
// after another handle changed and appended rows.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace db;

namespace {

// Row i: a group of seven (one with a cedilla letter, blank every 11th
// row) and a name of its own.
QString groupOf(int i)
{
    if (i % 11 == 0) return QString();
    return i % 7 == 3 ? QStringLiteral("Taxă de salubrizare %1").arg(i % 7)
                      : QStringLiteral("Impozit pe cladiri %1").arg(i % 7);
}
QString nameOf(int i) { return QStringLiteral("CONTRIBUABIL %1").arg(i); }

void append(DbfTable &t, int from, int to)
{
    t.beginWrite();
    for (int i = from; i < to; ++i)
        t.append({Value::fromNumber(i), Value::fromText(groupOf(i)), Value::fromText(nameOf(i))});
    t.commitWrite();
}

} // namespace

TEST(RepeatedScan, EveryScanGivesTheRowsOnDisk)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    append(*DbfTable::create(path, {{"ID", 'N', 6, 0}, {"G", 'C', 60, 0}, {"U", 'C', 40, 0}}), 0, 3000);
    Engine e;
    int rows = 3000;
    for (int round = 0; round < 4; ++round) {
        if (round == 2) { // another handle changes a row and appends
            auto other = DbfTable::open(path);
            other->beginWrite();
            other->update(5, 1, Value::fromText("CHANGED"));
            other->commitWrite();
            append(*other, 3000, 3500);
            rows = 3500;
        }
        const ResultSet rs = execute(e, "SELECT ID, G, U FROM " + db::quote(path) + " WHERE ID >= 0");
        ASSERT_EQ(rs.rows.size(), rows) << "round " << round;
        for (int i = 0; i < rows; ++i) {
            const QVector<Value> &r = rs.rows[i];
            const QString group = round >= 2 && i == 5 ? QStringLiteral("CHANGED") : groupOf(i);
            ASSERT_EQ(r[0].number, i);
            ASSERT_EQ(r[1].isNull() ? QString() : r[1].text, group) << "round " << round << " row " << i;
            ASSERT_EQ(r[2].text, nameOf(i)) << "round " << round << " row " << i;
        }
    }
}
