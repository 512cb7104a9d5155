// The ORDER BY sort gives exactly the order of a stable sort comparing the
// values by the dialect's order rules, ties, blanks and DESC included.
#include "platform/db/exec/OrderSort.h"
#include "platform/db/plan/ValueOps.h"
#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <algorithm>

using namespace db;

namespace {

// Values that order closely: NULL and blank texts, trailing blanks,
// letters beyond ASCII (and one the code page lacks), texts sharing their
// first 8 bytes, numbers and booleans, dates, and texts against numbers.
Value valueFor(QRandomGenerator &g, int kind)
{
    static const QStringList texts{QString(),
                                   QStringLiteral(" "),
                                   QStringLiteral("A"),
                                   QStringLiteral("A  "),
                                   QStringLiteral("a"),
                                   QStringLiteral("ABCDEFGH"),
                                   QStringLiteral("ABCDEFGHI"),
                                   QStringLiteral("ABCDEFGH "),
                                   QStringLiteral("ABCDEFGHIJKLMN"),
                                   QStringLiteral("ABCDEFGHIJKLMM"),
                                   QString::fromUtf8("\xC8\x98TEFAN"), // S comma below
                                   QString::fromUtf8("\xC5\x9ETEFAN"), // S cedilla
                                   QString::fromUtf8("STEFAN"),
                                   QString::fromUtf8("\xE2\x82\xAC"
                                                     "5"),            // euro sign
                                   QString::fromUtf8("\xE4\xB8\xAD"), // not in the code page
                                   QStringLiteral("?"),
                                   QStringLiteral("A\u00A0"),
                                   QStringLiteral("10"),
                                   QStringLiteral("9")};
    switch (kind) {
    case 0: return Value::fromText(texts[int(g.bounded(texts.size()))]);
    case 1: return Value::fromNumber(double(int(g.bounded(7)) - 3) / 2);
    case 2: return Value::fromDate(QDate(2020, 1, 1).addDays(g.bounded(5)));
    case 3: return Value::fromBool(g.bounded(2) == 1);
    default: return Value();
    }
}

QVector<QVector<Value>> randomRows(quint32 seed, int count, int width, bool mixed)
{
    QRandomGenerator g(seed);
    QVector<QVector<Value>> rows;
    for (int i = 0; i < count; ++i) {
        QVector<Value> r;
        for (int c = 0; c < width; ++c) r.push_back(valueFor(g, mixed ? int(g.bounded(6)) : c % 3));
        r.push_back(Value::fromNumber(i)); // which row it was
        rows.push_back(r);
    }
    return rows;
}

QVector<int> idsAfter(QVector<QVector<Value>> rows, const std::vector<exec::SortKey> &keys, bool reference)
{
    if (reference) {
        std::stable_sort(rows.begin(), rows.end(), [&](const QVector<Value> &a, const QVector<Value> &b) {
            for (const exec::SortKey &k : keys) {
                const int r = plan::orderValues(a[k.column], b[k.column]);
                if (r != 0) return k.desc ? r > 0 : r < 0;
            }
            return false;
        });
    } else {
        exec::sortRows(rows, keys);
    }
    QVector<int> ids;
    for (const QVector<Value> &r : rows) ids.push_back(int(r.back().number));
    return ids;
}

} // namespace

TEST(OrderSort, OrdersAsAStableSortByTheValueRules)
{
    struct Case {
        const char *name;
        int width;
        bool mixed; // every kind of value in every column
        std::vector<exec::SortKey> keys;
    };
    const std::vector<Case> cases{
        {"one text key", 3, false, {{0, false}}},
        {"one text key, DESC", 3, false, {{0, true}}},
        {"number then text", 3, false, {{1, false}, {0, false}}},
        {"date DESC then text then number", 3, false, {{2, true}, {0, false}, {1, false}}},
        {"mixed kinds in a column", 2, true, {{0, false}}},
        {"mixed kinds, two keys, DESC", 2, true, {{1, true}, {0, false}}},
        {"one key twice", 2, true, {{0, false}, {0, true}}},
    };
    for (const Case &c : cases)
        for (quint32 seed = 1; seed <= 3; ++seed) {
            const QVector<QVector<Value>> rows = randomRows(seed, 400, c.width, c.mixed);
            EXPECT_EQ(idsAfter(rows, c.keys, false), idsAfter(rows, c.keys, true)) << c.name << ", seed " << seed;
        }
}

// Keys with so many distinct values that their ranks do not fit one word.
TEST(OrderSort, ManyWideKeysOrderAsTheValueRules)
{
    QRandomGenerator g(7);
    QVector<QVector<Value>> rows;
    std::vector<exec::SortKey> keys;
    for (int c = 0; c < 7; ++c) keys.push_back({c, c % 2 == 1});
    for (int i = 0; i < 3000; ++i) {
        QVector<Value> r;
        for (int c = 0; c < 7; ++c) r.push_back(Value::fromNumber(i < 2000 ? g.bounded(2500) : g.bounded(2)));
        r.push_back(Value::fromNumber(i));
        rows.push_back(r);
    }
    EXPECT_EQ(idsAfter(rows, keys, false), idsAfter(rows, keys, true));
}
