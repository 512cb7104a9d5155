// Helpers of the SQL tests: an engine over a scratch private folder and
// text forms of result sets.
#pragma once
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/plan/ValueOps.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace sqltest {

// The statements of a corpus file of the fixtures, one a line; blank lines
// and "--" comments left out.
inline QStringList statementsOf(const char *file)
{
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/sql/fixtures/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    QStringList out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString s = QString::fromUtf8(line).trimmed();
        if (!s.isEmpty() && !s.startsWith(QLatin1String("--"))) out << s;
    }
    return out;
}

// Rows as "a,b;c,d", NULL as "~", dates as dd.MM.yyyy.
inline QString render(const db::ResultSet &rs)
{
    QStringList rows;
    for (const auto &r : rs.rows) {
        QStringList cells;
        for (const db::Value &v : r) cells << (v.isNull() ? QStringLiteral("~") : db::plan::toText(v));
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char(';'));
}

class SqlFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    db::Engine engine;
    void SetUp() override
    {
        engine.setPrivateFolder(dir.path());
        engine.setDataFolder(dir.path());
    }
    db::ResultSet exec(const QString &sql, const QVector<db::Value> &params = {})
    {
        return db::execute(engine, sql, params);
    }
    QString query(const QString &sql, const QVector<db::Value> &params = {})
    {
        try {
            return render(exec(sql, params));
        } catch (const db::DbError &e) {
            return QStringLiteral("error: ") + e.message();
        }
    }
    // The rows of a query, cells in the given form joined by "|"; a statement
    // the engine refuses fails the test and gives no rows.
    QStringList textRows(const QString &sql, const std::function<QString(const db::Value &)> &cell)
    {
        QStringList rows;
        try {
            for (const auto &r : exec(sql).rows) {
                QStringList cells;
                for (const db::Value &v : r) cells << cell(v);
                rows << cells.join(QLatin1Char('|'));
            }
        } catch (const db::DbError &e) {
            ADD_FAILURE() << qPrintable(e.message()) << " in " << qPrintable(sql);
        }
        return rows;
    }
    void script(const QStringList &statements)
    {
        for (const QString &s : statements) {
            try {
                exec(s);
            } catch (const db::DbError &e) {
                FAIL() << qPrintable(s) << " -> " << qPrintable(e.message());
            }
        }
    }
};

} // namespace sqltest
