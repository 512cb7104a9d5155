// CashRegister: the daily cash register's work, without a window. The
// working RegCasa.dbf of the program folder is rebuilt at each opening from
// the day totals of the receipts and payment orders of Chitante.dbf (one
// row per day and collector, IDRC -1) and the manual rows of the data
// folder's RegCasa.dbf; a day with its collector filter gives the previous
// balance, the rows, the totals and the balance to carry. Manual rows are
// added by anyone, changed and deleted by ranks 0 and 1 only, in both
// tables at once.
#pragma once
#include "data/records/RegCasa.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

namespace collections {

inline const QString AllCollectors = QStringLiteral(" * indiferent *");
inline const QString DayTotalText = QStringLiteral("Centralizator zilnic");

// A row of the register as the grid shows it.
using RegisterLine = records::CashRow;
inline bool isManual(const RegisterLine &l) { return l.idrc >= 0; }

struct RegisterDay {
    qint64 previous = 0; // balance of the days before
    qint64 totalIn = 0, totalOut = 0;
    QVector<RegisterLine> rows; // by collector, money out, then id (the day row first)
    qint64 carry() const { return previous + totalIn - totalOut; }
};

// What the dialog of a manual operation gives.
struct ManualOperation {
    QDate date;
    qint64 nr = 0;
    QString docjus;
    bool payment = false; // "PLATA" (money out) or "INCASARE"
    qint64 amount = 0;
};

// Why a change or a delete is refused, with the text of its balloon.
enum class Refusal { None, Rank, NoRow, Automatic };
Refusal changeRefusal(int rank, bool dayHasRows, const RegisterLine *selected);
QString refusalText(Refusal r, bool deleting);

// The working table could not be deleted (another copy holds it).
class WorkTableLocked : public std::runtime_error {
public:
    explicit WorkTableLocked(const QString &path) : std::runtime_error(path.toStdString()), path(path) {}
    QString path;
};

class CashRegister {
public:
    // The working table in the program folder.
    static QString workTablePath();
    // The distinct non-blank collectors of Chitante.dbf, ascending.
    static QStringList collectors();

    // Rebuilds the working table; progress(position) at 5, 60, 80 and 100.
    // Throws WorkTableLocked, or the engine's error.
    void Open(const std::function<void(int)> &progress = {});
    // Deletes the working table.
    void Close();
    bool isOpen() const { return m_open; }

    // The day; an empty collector (or AllCollectors) counts every row.
    RegisterDay day(const QDate &date, const QString &collector) const;

    // The data folder first, then the working table. Returns the new IDRC.
    qint64 add(const ManualOperation &op, const QString &collector);
    void modify(qint64 idrc, const ManualOperation &op);
    // The working table first, then the data folder.
    void remove(qint64 idrc);

    // A manual row as the dialog of a change shows it.
    static ManualOperation operationOf(const RegisterLine &line, const QDate &shownDay);

private:
    bool m_open = false;
};

} // namespace collections
