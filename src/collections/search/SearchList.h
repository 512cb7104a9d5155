// The taxpayer search of "Incasari": the list of every taxpayer with its
// arrears (each main tax's as the payment window shows them,
// taxes::ListedArrears, plus fee REST − REDUC), kept as a work table in
// Temp for the time of one command, the filter of the search boxes as a
// WHERE clause, and the update of one taxpayer's arrears after its payment
// window.
#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace collections {

struct SearchFilter {
    QString locality; // empty: any
    QString street;   // empty: any
    QString name;
    QString cnp;
    QString rol;
    QString address;
    bool exactAddress = false;
    QString type; // empty: any; "FIZICA" or "JURIDICA"
};

class SearchList {
public:
    SearchList() = default;
    ~SearchList();
    SearchList(const SearchList &) = delete;
    SearchList &operator=(const SearchList &) = delete;

    // BuildSearchList: the list table with every taxpayer. `step` is told
    // 1..4 as the work goes on.
    void Build(const std::function<void(int)> &step = {});
    // DropSearchList.
    void Drop();
    QString path() const { return m_path; }

    // The WHERE clause of the filter ("" when none), values quoted.
    static QString Where(const SearchFilter &f);
    // The list's SELECT with the filter, ordered by `order` (NUMEP when empty).
    QString Select(const SearchFilter &f, const QString &order = {}) const;
    // The ORDER BY of a column title's click: ROL by ROLN, ROL; ADRESA by
    // ADRESAN, ADRESA; others by themselves.
    static QString OrderFor(const QString &column);

    // TDATOR of the taxpayer becomes `arrears`.
    void SetArrears(qint64 idgos, qint64 arrears);

private:
    QString m_path;
};

} // namespace collections
