// TFChitAnul ("Chitante anulate"): the cancelled documents of ChitAnul.dbf,
// one row per document, with the lines of the one selected. Thin over
// CancelledDocuments; "&Listeaza" previews the summary LRapAnul.
#pragma once
#include "collections/receipts/CancelledDocuments.h"
#include "core/ui/DialogBase.h"

class QPushButton;
class QStandardItemModel;
namespace widgets {
class TExtDBGrid;
}

namespace collections {

class TFChitAnul : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFChitAnul(QWidget *parent = nullptr);

    // Shows the list modally, or the information box when there is none.
    void ShowCancelledReceipts();
    // The steps before the modal run: false (and the box) with no document.
    bool prepare();
    void select(int row);
    // A column title's click: the list ordered by it, the document kept.
    void SortBy(const QString &column);
    // "&Listeaza": the printed summary of the list.
    void ListeazaClick();

    widgets::TExtDBGrid *Docs = nullptr, *Lines = nullptr;
    QPushButton *ListB = nullptr, *CloseBut = nullptr;
    const CancelledDocuments &list() const { return m_list; }

private:
    void showLines();
    void fillDocuments();
    CancelledDocuments m_list;
    QStandardItemModel *m_docModel = nullptr, *m_lineModel = nullptr;
};

} // namespace collections
