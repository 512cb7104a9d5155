// Moving a declaration page between its table row and the texts of its
// value controls: loading (the all-zero row made when missing), the checks
// of "Memoreaza modificarile", storing, and the empty rows of a new taxpayer.
#pragma once
#include "platform/Currency.h"
#include "register/InputProblem.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace reg {

// Control name -> text (loading) or value (storing).
using PageTexts = QHash<QString, QString>;
using PageAmounts = QHash<QString, Currency>;

class DeclarationStore {
public:
    // The texts of page 1, 3 to 10 for the taxpayer; when its row is
    // missing, the row is inserted with zeros and every text is "0".
    static PageTexts load(int page, qint64 idgos);
    // The text a stored value shows: pages 7 to 9 whole numbers, the others
    // the value as stored ("1.25", "0").
    static QString valueText(int page, double stored);

    // The checks before a store, in order: a negative value on pages 1 to
    // 9; a value too large for its column; a capacity over 3000 cmc between 1 and 2999 (page 4); a credit
    // beside an arrear or increase of the same group (page 10).
    static std::optional<InputProblem> check(int page, const PageAmounts &values);
    // UPDATE of the page's columns of the taxpayer's row (a missing row is
    // not created). Controls not given are stored as 0.
    static void store(int page, qint64 idgos, const PageAmounts &values);

    // The page tables that hold one row per taxpayer: Pag1, Pag4 to Pag8.
    static const QStringList &PageTables();
    // The all-zero rows of the page tables.
    static void insertEmptyPages(qint64 idgos);
    static void insertEmptyRow(const QString &table, qint64 idgos);

    static QString negativeText();
    static QString tooLargeText();
    static QString capacityText();
    static QString creditAndArrearText();
};

} // namespace reg
