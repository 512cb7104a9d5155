// TFIstoricChit ("Istoric chitante"): the documents of a taxpayer or of the
// payments without a debt, the lines of the one selected, the payer and
// cashier filters, and the buttons that print a receipt again, change a
// document's date, series and number, cancel it and delete a cancelled
// one. Thin over ReceiptHistory.
#pragma once
#include "collections/receipts/ReceiptHistory.h"
#include "core/ui/DialogBase.h"
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
namespace widgets {
class TExtDBGrid;
}

namespace collections {

class TFModiChit;

class TFIstoricChit : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFIstoricChit(QWidget *parent = nullptr);

    // Shows the window modally; true when a document was cancelled.
    bool Execute(const QString &title, std::optional<qint64> idgos, bool allowChange, const QString &roll = {});
    // The steps before the modal run (tests call them alone).
    bool prepare(const QString &title, std::optional<qint64> idgos, bool allowChange, const QString &roll = {});

    // Reads the lines again and fills the lists; selects `idchit` when it
    // is listed, the last document otherwise.
    void LoadReceipts(qint64 idchit = -1);
    // The selected document (none when the list is empty).
    std::optional<HistoryDocument> current() const;
    void select(qint64 idchit);

    void ModiChitBClick();
    void AnulChitBClick();
    void ListChitBClick();
    void DelChitBClick();

    bool Changed() const { return m_changed; }
    TFModiChit &modiChit() { return *m_modi; }
    const ReceiptHistory &history() const { return m_history; }

    QLabel *Heading = nullptr;
    QComboBox *PlatitorF = nullptr, *CasierF = nullptr;
    widgets::TExtDBGrid *Cx = nullptr, *Dx = nullptr;
    QPushButton *ModiChitB = nullptr, *AnulChitB = nullptr, *ListChitB = nullptr, *DelChitB = nullptr;
    QPushButton *CloseBut = nullptr;

private:
    void fillDocuments(qint64 keep);
    void documentChanged();

    ReceiptHistory m_history{std::nullopt};
    QVector<HistoryDocument> m_docs;
    QStandardItemModel *m_docModel = nullptr, *m_lineModel = nullptr;
    TFModiChit *m_modi = nullptr;
    bool m_allowChange = false, m_changed = false, m_loading = false;
    QString m_roll;
};

} // namespace collections
