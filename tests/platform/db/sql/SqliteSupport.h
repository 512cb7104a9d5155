// Helpers of the tests that run the same statements on SQLite: numbers in
// one text form for both engines, and SQLite's rows as text.
#pragma once
#include <QString>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sqltest {

// A number to four decimals, without trailing zeros and without "-0".
inline QString numberCell(double n)
{
    QString s = QString::number(std::round(n * 10000) / 10000, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Runs a statement on SQLite; a refusal fails the test.
inline void sqliteExec(sqlite3 *lite, const QString &sql)
{
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(lite, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
        << err << " in " << qPrintable(sql);
}

// The rows of a SQLite query, cells joined by "|", NULL as "~"; a statement
// SQLite refuses fails the test and gives no rows.
inline QStringList sqliteRows(sqlite3 *lite, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(lite, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(lite) << " in " << qPrintable(sql);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: cells << QStringLiteral("~"); break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: cells << numberCell(sqlite3_column_double(st, c)); break;
            default: cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            }
        }
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}

} // namespace sqltest
