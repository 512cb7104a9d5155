// The review of a summons' lines.
#include "enforcement/documents/summonses/TSomConfirm.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "data/records/SomDet.h"
#include "enforcement/documents/summonses/Summonses.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace enforcement {

// Shows the lines of a detail table with their totals and reports whether the operator agreed to
// go on. Execute calls Prepare, which clears m_result and fills the grid, then runs the dialog;
// confirm() is the only place that sets m_result to true. The table is only read here.
TSomConfirm::TSomConfirm(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Confirmare Somatie - Titlu"));
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Sumele incluse in Somatie - Titlu"));
    T1 = new QTableWidget(0, 7, this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setHorizontalHeaderLabels({QStringLiteral("Denumire restanta"), QStringLiteral("Document justificativ"),
                                   QStringLiteral("Termen de plata"), QStringLiteral("Ramasita"),
                                   QStringLiteral("Curent"), QStringLiteral("Accesorii"), QStringLiteral("Total")});
    T1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    T1->setSelectionBehavior(QAbstractItemView::SelectRows);
    T1->verticalHeader()->hide();
    // A review to read: Tab leaves it for the buttons.
    T1->setTabKeyNavigation(false);
    T1->setMinimumSize(780, 300);
    layout->addWidget(T1, 1);
    TotalL = new QLabel(this);
    TotalL->setObjectName(QStringLiteral("TotalL"));
    TotalL->setAlignment(Qt::AlignRight);
    QFont bold = TotalL->font();
    bold.setBold(true);
    TotalL->setFont(bold);
    layout->addWidget(TotalL);
    addButtonRow(layout, QStringLiteral("Continuare"), MemoBut, CloseBut);
    // Answering no to the question in confirm() leaves the review open instead of closing it.
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
}

TSomConfirm &TSomConfirm::instance()
{
    // Built at the first call, which must come after the application object exists, and then kept
    // for the whole run, with no parent to delete it.
    static TSomConfirm *dialog = new TSomConfirm;
    return *dialog;
}

void TSomConfirm::Prepare(const QString &tablePath)
{
    // The shared dialog still holds the previous answer; without this, closing the window could
    // return an earlier "Continuare".
    m_result = false;
    const QVector<records::SummonsLineRow> lines = records::select<records::SummonsLineRow>(tablePath);
    // Surplus rows of the previous table go away here, and the cells that remain are replaced
    // below, where setItem deletes the old item.
    T1->setRowCount(int(lines.size()));
    qint64 total = 0;
    const auto right = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (int r = 0; r < lines.size(); ++r) {
        const records::SummonsLineRow &l = lines[r];
        // Arrears 100, current 50 and increases 5 show 155 in the last column, and the same 155
        // goes into the sum under the grid.
        const qint64 lineTotal = l.arrears + l.current + l.increases;
        total += lineTotal;
        T1->setItem(r, 0, new QTableWidgetItem(l.grupa.trimmed()));
        T1->setItem(r, 1, new QTableWidgetItem(l.docjus.trimmed()));
        // Due dates are day counts from 30.12.1899: 1 is 31.12.1899 and 45292 is 01.01.2024.
        T1->setItem(r, 2,
                    new QTableWidgetItem(QDate(1899, 12, 30).addDays(l.dueDay).toString(QStringLiteral("dd.MM.yyyy"))));
        T1->setItem(r, 3, right(QString::number(l.arrears)));
        T1->setItem(r, 4, right(QString::number(l.current)));
        T1->setItem(r, 5, right(QString::number(l.increases)));
        T1->setItem(r, 6, right(QString::number(lineTotal)));
    }
    T1->resizeColumnsToContents();
    // The first column takes the width left over once the others have been fitted to their
    // contents.
    T1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TotalL->setText(QString::number(total) + QStringLiteral(" lei."));
    // The review opens at its first line, not on the button used last time.
    T1->setCurrentCell(0, 0);
    T1->setFocus();
}

bool TSomConfirm::Execute(const QString &tablePath)
{
    Prepare(tablePath);
    // The dialog code of exec is not used; the answer is what confirm() left in m_result.
    exec();
    return m_result;
}

bool TSomConfirm::confirm()
{
    // Exactly 20 lines pass without a question, 21 bring it up. The 20 in the message is written
    // out, so a change of SummonsFormLines needs the text changed too.
    const int lines = T1->rowCount();
    if (lines > SummonsFormLines
        && TErori::ShowMessageBox(
               QStringLiteral("Somatie - Titlu"),
               QStringLiteral("Pe formular incap maxim 20 linii!\rDvs. aveti %1 linii!\rContinuati?").arg(lines),
               MsgKind::Warning, MsgButton::Da | MsgButton::Nu)
               != mrDa)
        return false;
    m_result = true;
    return true;
}

} // namespace enforcement
