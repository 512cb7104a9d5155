// The progress window.
#include "reporting/preview/TRepProgressForm.h"
#include "reporting/page/TRepPrinter.h"
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace rep {

TRepProgressForm::TRepProgressForm(TRepPrinter *printer, QWidget *parent) : QDialog(parent), m_printer(printer)
{
    setWindowTitle(QStringLiteral("Printing progress"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    Info = new QLabel(this);
    Info->setAlignment(Qt::AlignCenter);
    Gauge = new QProgressBar(this);
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(Info);
    layout->addWidget(Gauge);
    layout->addWidget(CancelButton, 0, Qt::AlignCenter);
    resize(149 * 2, 97);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

void TRepProgressForm::ProgressChanged(int percent)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, percent] { ShowProgress(percent); }, Qt::QueuedConnection);
        return;
    }
    ShowProgress(percent);
}

void TRepProgressForm::ShowProgress(int percent)
{
    if (percent % 5 != 0) return;
    Gauge->setValue(percent);
    Info->setText(QString::number(percent) + QStringLiteral("% ") + QStringLiteral(" Completed"));
    QCoreApplication::processEvents();
}

void TRepProgressForm::CancelButtonClick()
{
    if (m_printer) m_printer->RequestCancel();
}

} // namespace rep
