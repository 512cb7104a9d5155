// The three buttons of the register's identification page: "&Adauga ROL",
// "&Modifica ROL" and "&Sterge ROL". Each runs its dialog and questions and
// writes through TaxpayerStore; the register window then shows the result
// (the locality added to its list, the list reopened on the taxpayer).
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace reg {

// The taxpayer the register moves to after an add or a change.
struct TaxpayerOutcome {
    qint64 idgos = 0;
    QString locality;
    QString name;
};

class TaxpayerActions {
public:
    // The dialog with the register's localities (shownLocality chosen when
    // it is one of them), then the new row and its six empty pages.
    // Nothing when cancelled.
    static std::optional<TaxpayerOutcome> AddGospodarie(const QStringList &localities, const QString &shownLocality,
                                                        QWidget *parent = nullptr);
    // The dialog filled from the taxpayer currentId (0: the list is empty,
    // the balloon "Nu aveti ce modifica!" at list), then the change.
    static std::optional<TaxpayerOutcome> EditGospodarie(qint64 currentId, const QStringList &localities, QWidget *list,
                                                         QWidget *parent = nullptr);
    // The four questions, the progress window and the delete of everything
    // of the taxpayer (0: "Nu aveti ce sterge!" at list). True when deleted.
    static bool DelGospodarie(qint64 currentId, QWidget *list);
};

} // namespace reg
