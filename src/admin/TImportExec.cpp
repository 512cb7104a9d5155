// The new year's progress window; while the run works it pumps the window's
// events (platform/WaitPump).
#include "admin/TImportExec.h"
#include "platform/WaitPump.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace admin {

TImportExec::TImportExec(NewYearFolders folders, int fiscalYear, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_import(std::move(folders), fiscalYear)
{
    setObjectName(QStringLiteral("ImportExec"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Descr = new QLabel(this);
    Descr->setObjectName(QStringLiteral("Descr"));
    Bar = new widgets::TStepProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setMinimumSize(360, 18);
    layout->addWidget(Descr);
    layout->addWidget(Bar);
    m_import.onStep = [this](const QString &caption, int maximum) {
        Descr->setText(caption);
        Bar->setMaximum(maximum);
        Bar->setPosition(0);
        QApplication::processEvents();
    };
    m_import.onAdvance = [this] {
        if (Bar->position() < Bar->maximum()) Bar->setPosition(Bar->position() + 1);
        QApplication::processEvents();
    };
}

// The run has no stop: Escape does not hide its window.
void TImportExec::reject()
{
    if (!m_running) QDialog::reject();
}

NewYearOutcome TImportExec::FacImport(const NewYearChoice &choice)
{
    NewYearOutcome out;
    QTimer::singleShot(0, this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const platform::WaitPump pump([] { QApplication::processEvents(); });
        m_running = true;
        out = m_import.run(choice);
        m_running = false;
        QApplication::restoreOverrideCursor();
        accept();
    });
    exec();
    return out;
}

} // namespace admin
