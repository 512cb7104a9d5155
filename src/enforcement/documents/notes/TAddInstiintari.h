// TAddInstiintari: the payment notes (mode 1) or the summonses (mode 0) of
// the payment window's taxpayer, with adding and deleting one; and the
// payment notice of that taxpayer (PrintFormular1).
#pragma once
#include "core/ui/DialogBase.h"
#include "data/records/Gospodar.h"
#include "platform/db/dataset/TQuery.h"
#include <QDate>
#include <QString>

class QLabel;
class QPushButton;
namespace collections {
class PaymentWindowView;
}
namespace widgets {
class TExtDBGrid;
}

namespace enforcement {

class TFInstiintari;

class TAddInstiintari : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddInstiintari(QWidget *parent = nullptr);
    static TAddInstiintari &instance();

    // Captions of the mode, the taxpayer's documents by date, at the last
    // row; shown modally; Ix closed afterwards.
    void ShowForTaxpayer(int mode, qint64 idgos);
    // Everything ShowForTaxpayer does before showing; the focus in the grid.
    void Prepare(int mode, qint64 idgos);
    // "Adauga ...": a note through the notes' batch for this taxpayer, or a
    // summons from the payment window's amounts.
    void AddInsBClick();
    // "Sterge ...": the selected document after a question.
    void DelInsBClick();

    // Each change below writes the data folder's log line in the change's
    // own transaction (core::LoggedChange), then this computer's line.
    // The note of the taxpayer with the number and date given, through the
    // notes' batch with the filter's amount range; true when one was made
    // (and logged).
    static bool AddNote(const records::TaxpayerRecord &t, qint64 number, const QDate &date);
    // The summons of the taxpayer with the lines of the detail table
    // (InsertSummons); returns its IDSOM.
    static qint64 AddSummons(const records::TaxpayerRecord &t, qint64 number, const QDate &date, qint64 total,
                             const QString &detail);
    // Removes the notice IDINS (mode 1) or the summons IDSOM with its lines.
    static void DeleteDocument(int mode, qint64 id, const QString &rol, const QString &action);
    // The notice of the window's taxpayer with the number and date given,
    // its amounts at that date; logged only when a notice was made.
    static bool PrintFormular1(TFInstiintari &w, const collections::PaymentWindowView &view, qint64 number,
                               const QDate &date);

    db::TQuery Ix;
    widgets::TExtDBGrid *Grid = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *AddInsB = nullptr, *DelInsB = nullptr;

    int mode() const { return m_mode; }
    QString kindWord() const;

private:
    void openIx();
    void addNote(collections::PaymentWindowView &view);
    void addSummons(collections::PaymentWindowView &view);
    int m_mode = 1;
    qint64 m_idgos = 0;
};

} // namespace enforcement
