// The SELECT statements of the corpus run against our engine and against
// SQLite on the same random rows of the program's tables, where the two
// dialects agree: texts never blank, dates compared as dates, no text
// concatenation with "+". Rows are compared as multisets.
#include "SqliteSupport.h"
#include "SqlTestSupport.h"
#include "platform/db/Quote.h"
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>

using namespace sqltest;

namespace {

QString cell(const db::Value &v)
{
    switch (v.type) {
    case db::ValueType::Null: return QStringLiteral("~");
    case db::ValueType::Number:
    case db::ValueType::Bool: return sqltest::numberCell(v.number);
    case db::ValueType::Date: return v.date().toString(QStringLiteral("yyyy-MM-dd"));
    default: return db::plan::toText(v);
    }
}

// A value for a column: ids and villages from small sets so that joins and
// the corpus's conditions meet rows; texts never blank, numbers whole or
// halves, roll numbers all digits (CAST agrees then).
db::Value randomValue(const db::FieldDef &f, QRandomGenerator &rng)
{
    const QString n = f.name.toUpper();
    auto pick = [&](std::initializer_list<const char *> v) {
        return QString::fromUtf8(*(v.begin() + rng.bounded(int(v.size()))));
    };
    if (f.type == 'D') return db::Value::fromDate(QDate(2021, 6, 1).addDays(rng.bounded(580)));
    if (f.type == 'N') {
        if (n.startsWith(QLatin1String("ID"))) return db::Value::fromNumber(rng.bounded(15) + 1);
        if (n == QLatin1String("NR")) return db::Value::fromNumber(rng.bounded(10));
        if (n.startsWith(QLatin1String("ANUL"))) return db::Value::fromNumber(2021 + rng.bounded(2));
        const double whole = rng.bounded(550) - 50;
        return db::Value::fromNumber(f.decimals > 0 && rng.bounded(3) == 0 ? whole + 0.5 : whole);
    }
    QString t;
    if (n == QLatin1String("SATUL") || n == QLatin1String("LOCALIT") || n == QLatin1String("SAT"))
        t = pick({"BIRLOVA", "VALEA", "ALBA"});
    else if (n == QLatin1String("TIP") && f.width == 1) t = pick({"M", "C", "A", "O", "V"});
    else if (n == QLatin1String("TIP")) t = pick({"FIZICA", "JURIDICA"});
    else if (n == QLatin1String("GRUPA"))
        t = pick({"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe teren extravilan",
                  "Impozit pe mijloace de transport", "Alte taxe", "Amenzi"});
    else if (n == QLatin1String("ROL")) t = QString::number(rng.bounded(20) + 1);
    else if (n == QLatin1String("ANULAT")) t = pick({"DA", "NU"});
    else if (n == QLatin1String("CATEG")) t = pick({"Vanzare", "Cumparare", "Alt"});
    else if (n == QLatin1String("FISIER")) t = pick({"PAG1", "PAG4", "PAG2"});
    else if (n == QLatin1String("DOCJUS")) t = pick({"Decizie 48h", "HCL 5", "Somatie 48 H"});
    else if (n == QLatin1String("DENUM")) t = pick({"Vehicule grele", "Taxa apa", "Alte taxe"});
    else if (f.width <= 2) t = pick({"N", "R", "X", "DA"});
    else t = QStringLiteral("%1 %2").arg(n.left(3)).arg(rng.bounded(6));
    return db::Value::fromText(t.left(f.width));
}

class CorpusCompare : public SqlFixture {
protected:
    QString root;
    sqlite3 *lite = nullptr;
    QHash<QString, QString> liteNames; // lower-case path -> SQLite table

    QString localPaths(const QString &sql) const
    {
        static const QRegularExpression prefix(QStringLiteral("\"/(d|t|n|ra)/"));
        QString s = sql;
        s.replace(prefix, QStringLiteral("\"") + root + QStringLiteral("/\\1/"));
        return s;
    }

    // The file a table name of a statement stands for, in lower case.
    QString tableKey(QString name) const
    {
        if (!name.contains(QLatin1Char('/'))) name = root + QStringLiteral("/d/Data/") + name;
        if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name += QStringLiteral(".dbf");
        return name.toLower();
    }

    void SetUp() override
    {
        SqlFixture::SetUp();
        root = dir.path();
        for (const char *sub : {"d/Data", "t/Temp", "t/RA", "n", "ra"}) QDir(root).mkpath(QLatin1String(sub));
        engine.setPrivateFolder(root + QStringLiteral("/d/Data"));
        engine.setDataFolder(root + QStringLiteral("/d/Data"));
        ASSERT_EQ(sqlite3_open(":memory:", &lite), SQLITE_OK);
        liteExec("PRAGMA case_sensitive_like = ON");
        static const QRegularExpression create(QStringLiteral("^CREATE TABLE \"([^\"]+)\" \\((.*)\\)$"));
        QRandomGenerator rng(2022);
        for (const QString &s : statementsOf("schema.sql")) {
            const QString sql = localPaths(s);
            const QRegularExpressionMatch m = create.match(sql);
            ASSERT_TRUE(m.hasMatch()) << qPrintable(s);
            exec(sql);
            const QString name = QStringLiteral("T%1").arg(liteNames.size());
            liteNames.insert(tableKey(m.captured(1)), name);
            auto t = engine.writableTable(m.captured(1));
            QStringList cols, marks;
            for (const db::FieldDef &f : t->fields()) {
                cols << f.name + (f.type == 'N' ? QStringLiteral(" REAL") : QStringLiteral(" TEXT"));
                marks << QStringLiteral("?");
            }
            liteExec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, cols.join(QStringLiteral(", "))));
            sqlite3_stmt *ins = nullptr;
            const QByteArray insert =
                QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, marks.join(QLatin1Char(','))).toUtf8();
            ASSERT_EQ(sqlite3_prepare_v2(lite, insert.constData(), -1, &ins, nullptr), SQLITE_OK);
            for (int r = 0; r < 25; ++r) {
                QVector<db::Value> row;
                for (const db::FieldDef &f : t->fields()) {
                    const db::Value v = randomValue(f, rng);
                    const int i = int(row.size()) + 1;
                    if (v.type == db::ValueType::Number) sqlite3_bind_double(ins, i, v.number);
                    else sqlite3_bind_text(ins, i, cell(v).toUtf8().constData(), -1, SQLITE_TRANSIENT);
                    row << v;
                }
                t->append(row);
                ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
                sqlite3_reset(ins);
            }
            sqlite3_finalize(ins);
        }
    }
    void TearDown() override { sqlite3_close(lite); }

    void liteExec(const QString &sql) { sqltest::sqliteExec(lite, sql); }

    // The statement in SQLite's words: tables by their SQLite names,
    // double-quoted texts single-quoted, "dd.MM.yyyy" as ISO dates.
    QString forSqlite(const QString &sql) const
    {
        static const QRegularExpression token(
            QStringLiteral("\"((?:[^\"]|\"\")*)\"|\\b([A-Za-z][A-Za-z0-9_]*\\.dbf)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression date(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d{4})$"));
        QString out;
        qsizetype at = 0;
        for (auto it = token.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += sql.mid(at, m.capturedStart() - at);
            at = m.capturedEnd();
            const QString text = m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            // A quoted path, or a short name after FROM, JOIN ..., is a table.
            static const QRegularExpression tablePlace(QStringLiteral("\\b(FROM|JOIN|INTO|UPDATE|TABLE)\\s*$"),
                                                       QRegularExpression::CaseInsensitiveOption);
            const bool table = !m.captured(2).isEmpty() || text.contains(QLatin1Char('/'))
                               || sql.left(m.capturedStart()).contains(tablePlace);
            const QString key = tableKey(m.captured(2).isEmpty() ? text : m.captured(2));
            if (table && liteNames.contains(key)) {
                out += liteNames.value(key);
                continue;
            }
            const QRegularExpressionMatch d = date.match(text);
            QString literal = d.hasMatch() ? d.captured(3) + '-' + d.captured(2) + '-' + d.captured(1) : text;
            out += QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        }
        return out + sql.mid(at);
    }

    QStringList liteRows(const QString &sql)
    {
        QStringList rows = sqltest::sqliteRows(lite, sql);
        rows.sort();
        return rows;
    }

    QStringList ourRows(const QString &sql)
    {
        QStringList rows = textRows(sql, cell);
        rows.sort();
        return rows;
    }
};

TEST_F(CorpusCompare, SelectsGiveTheSameRowsAsSqlite)
{
    // Left out where the dialects differ on purpose: "+" on texts, TRIM,
    // ||, SUBSTRING ... FROM, the comparison with "" and a NOT over the
    // text columns of a full join's missing side (NULL and "" are equal
    // for text here, so NOT (NULL LIKE "x%") holds).
    static const QRegularExpression differs(
        QStringLiteral("TRIM\\(|\\|\\||\"\"|\\?|\"\\s*\\+|\\+\\s*\"|SUBSTRING\\(\\w+ FROM|FULL JOIN.*WHERE NOT"));
    int compared = 0, withRows = 0;
    for (const QString &s : statementsOf("corpus.sql")) {
        if (!s.startsWith(QLatin1String("SELECT")) || s.contains(differs)) continue;
        const QString ours = localPaths(s);
        // Work tables the corpus reshapes before it reads them are not compared.
        if (s.contains(QLatin1String("CONTT"))) continue;
        const QStringList a = ourRows(ours), b = liteRows(forSqlite(ours));
        EXPECT_EQ(a.join(QLatin1Char('\n')).toStdString(), b.join(QLatin1Char('\n')).toStdString())
            << qPrintable(s) << "\n  SQLite: " << qPrintable(forSqlite(ours));
        ++compared;
        if (!a.isEmpty()) ++withRows;
    }
    EXPECT_GT(compared, 60);
    EXPECT_GT(withRows, compared * 3 / 4) << withRows << " of " << compared;
}

} // namespace
