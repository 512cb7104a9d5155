// The enforcement tests' fixture: the shared scratch data folder, with the
// message box, the balloon and the shell open recorded instead of shown.
#pragma once
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "platform/ShellOpen.h"
#include "ReportReadback.h"
#include "support/datafolder/DataFolderFixture.h"
#include <QTimer>
#include <QWidget>
#include <functional>

namespace enftest {

// Runs fn once the dialog is on screen (a dialog may let pending events run
// while it prepares, before it shows).
inline void whenShown(QWidget &dialog, std::function<void()> fn)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &dialog, fn] {
        if (!dialog.isVisible()) return;
        timer->stop();
        timer->deleteLater();
        fn();
    });
    timer->start();
}

} // namespace enftest

namespace enftest {

class EnforcementFixture : public testsupport::DataFolderFixture {
protected:
    MessageBoxRecorder boxes;
    ProblemRecorder problems;
    platform::OpenRecorder opened;

    // A Datorii.dbf line of the columns named, over the village, the rol,
    // type "A" and 01.01.2022 (no IDDAT, the amounts not named blank).
    void debtLine(qint64 idgos, const QString &village, const QString &rol, const Columns &values);
    // A fee line of village "Vale" without a rol: SUMA, REST and REDUC.
    void feeLine(qint64 idgos, const QString &group, int suma, int rest, int reduc);
    // A Debit.dbf line of the group and category, SUMAINI = SUMAC, set and
    // due on `on` (DINDATA, PENDATA).
    void inYearDebit(qint64 idgos, const QString &group, const QString &categ, int sumac,
                     const QDate &on = QDate(2022, 2, 1));
    // The one workbook the last report opened, read by xlrd (empty when none).
    SheetDump produced();
    // Its rows as LibreOffice computes them.
    QStringList producedByLibreOffice();
};

} // namespace enftest
