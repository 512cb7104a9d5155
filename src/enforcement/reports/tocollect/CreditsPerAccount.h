// The list of credits per account ("Lista de incasat" > "Plusuri pe
// conturi"): every taxpayer with a credit today on at least one group, with
// the arrears, current and increase parts of each such group, a total per
// taxpayer and per column, written cell by cell by the worker's XLS1.
#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// The account list and the taxpayer rows, kept in memory (the list grows
// with every group that shows a credit, without a limit).
class CreditsSheet {
public:
    struct Amounts {
        qint64 ram = 0, cur = 0, maj = 0;
    };
    struct Row {
        QString rol, name, cnp;
        QMap<int, Amounts> byEntry; // account list index
        qint64 total = 0;
    };

    CreditsSheet();
    const QStringList &entries() const { return m_entries; }
    // Leading entries whose name holds "Impozit": three columns each.
    int mainCount() const;
    // The entry of a group, added at the end when new.
    int entry(const QString &group);
    // Adds a listed taxpayer (only one with a credit is listed).
    void addRow(const Row &row) { m_rows << row; }
    const QList<Row> &rows() const { return m_rows; }
    // The first column of each entry and the total column T, for `m` main
    // entries: 4 + 3 m + 2 (entries - m).
    QList<int> columns(int m) const;
    int totalColumn(int m) const;

private:
    QStringList m_entries;
    QList<Row> m_rows;
};

// False when it stopped on an error (shown); no taxpayer at all is told.
bool ReportCreditsPerAccount(TFInstiintari &worker);

} // namespace enforcement::reports
