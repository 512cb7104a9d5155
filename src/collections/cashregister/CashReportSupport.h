// What the cash-register reports share: the document lines of a period
// (kinds, dates and collector as bound parameters), scratch tables in the
// program's Temp folder removed when they go, the progress window shown
// for the life of a guard, and the town hall's texts.
#pragma once
#include "collections/cashregister/CashReports.h"
#include "data/records/Chitante.h"
#include "platform/db/Value.h"
#include "platform/db/storage/FieldDef.h"
#include <QStringList>
#include <QVector>
#include <memory>

namespace db {
class TQuery;
}

namespace collections {

// "dd.MM.yyyy - dd.MM.yyyy"
QString periodText(const CashPeriod &p);
// The condition of a period's lines of the kinds, with its parameters.
struct Condition {
    QString where;
    QVector<db::Value> params;
};
Condition periodCondition(const CashPeriod &p, const QStringList &kinds, bool withCollector);
// The kinds a report counts: "C", "O", and "V" with the transfers.
QStringList documentKinds(const CashPeriod &p);
QVector<records::ReceiptLine> periodLines(const CashPeriod &p, const QStringList &kinds, bool withCollector,
                                          const QString &orderBy = {});

QString townHall();   // PrimariaLab
QString accountant(); // ContabilLab

// A query opened over a statement with its parameters.
std::unique_ptr<db::TQuery> openQuery(const QString &sql, const QVector<db::Value> &params = {});

class ScratchTable {
public:
    // Temp/<prefix><n>.dbf with the columns.
    ScratchTable(const QString &prefix, const QVector<db::FieldDef> &fields);
    ~ScratchTable();
    ScratchTable(const ScratchTable &) = delete;
    ScratchTable &operator=(const ScratchTable &) = delete;
    const QString &path() const { return m_path; }
    QString quoted() const;
    void append(const QVector<QVector<db::Value>> &rows);
private:
    QString m_path;
    QStringList m_columns;
};

// A copy of a template resource in Temp (<prefix><n>.xls), removed when it goes.
class TemplateCopy {
public:
    TemplateCopy(const QString &resourceId, const QString &prefix);
    ~TemplateCopy();
    TemplateCopy(const TemplateCopy &) = delete;
    TemplateCopy &operator=(const TemplateCopy &) = delete;
    const QString &path() const { return m_path; }
private:
    QString m_path;
};

// The progress window with its text, hidden when the guard goes. Steps
// move the bar by whole hundredths of the maximum, so that a long loop
// does not repaint it at every row.
class ProgressGuard {
public:
    explicit ProgressGuard(const QString &text, int maximum = 100);
    ~ProgressGuard();
    ProgressGuard(const ProgressGuard &) = delete;
    ProgressGuard &operator=(const ProgressGuard &) = delete;
    void setMaximum(int m);
    void setPosition(int p);
    void step();
    void setText(const QString &text);
private:
    qint64 m_maximum = 100, m_done = 0;
    int m_shown = 0;
};

inline db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }
inline db::Value txt(const QString &v) { return db::Value::fromText(v); }

} // namespace collections
