// The progress window: showing, stepping and hiding with the active window
// disabled meanwhile.
#include "core/ui/Contor.h"
#include "platform/WaitPump.h"
#include "platform/WindowPlace.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

TContor::TContor(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(360, 96);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF0));
    setPalette(pal);
    Descr = new QLabel(this);
    Descr->setGeometry(12, 10, 336, 22);
    Descr->setAlignment(Qt::AlignCenter);
    Bar = new widgets::TStepProgressBar(this);
    Bar->setGeometry(12, 38, 336, 18);
    Bar->setBarKind(widgets::TStepProgressBar::bkCylinder);
    Bar->setBarLook(widgets::TStepProgressBar::blGlass);
    Bar->setShowInactivePos(true);
    Bar->setStartColor(widgets::rgbValue(0x20, 0x60, 0xD0));
    Bar->setFinalColor(widgets::rgbValue(0x20, 0xA0, 0x40));
    Bar->setBlockSize(4);
    Bar->setSpaceSize(1);
    Bar->setMaximum(100);
    Button1 = new QPushButton("Opreste", this);
    Button1->setGeometry(140, 62, 80, 26);
    Button1->setCursor(Qt::ArrowCursor);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TContor::~TContor() = default;

TContor &TContor::instance()
{
    static QPointer<TContor> contor;
    if (!contor) contor = new TContor;
    return *contor;
}

void TContor::ShowProgress() { show(false); }
void TContor::ShowProgressWithStop() { show(true); }

void TContor::show(bool withStop)
{
    Bar->setPosition(0);
    // Cleared before the events are pumped: a click already made on the
    // stop button is heard.
    StopRequested = false;
    Button1->setVisible(withStop);
    QCoreApplication::processEvents();
    m_drawnSteps = 0;
    m_sinceDrawn.start();
    if (isVisible()) return;
    // A window of the program is expected to be active; without one the
    // progress window is simply shown.
    QWidget *active = QApplication::activeWindow();
    if (active && active != this) {
        m_disabled = active;
        active->setEnabled(false);
        active->setCursor(Qt::WaitCursor);
    }
    // Centred on its opener, or on the screen when the opener is too low
    // to hold it (the main window's bar); wholly on the screen.
    QWidget *opener = platform::OpenerWindow(this);
    const QRect area = platform::AvailableArea(this);
    const bool overOpener = opener && opener->frameGeometry().height() >= frameGeometry().height();
    platform::PlaceInside(this, area, overOpener ? opener->frameGeometry().center() : area.center());
    platform::StandAboveOpener(this);
    QWidget::show();
    raise();
    m_pump = std::make_unique<platform::WaitPump>([] { QCoreApplication::processEvents(); });
    QCoreApplication::processEvents();
}

void TContor::StepIt()
{
    if (Bar->position() < Bar->maximum()) {
        Bar->setPosition(Bar->position() + 1);
        QCoreApplication::processEvents();
    }
}

void TContor::StepTo(int position, const QString &text)
{
    position = qMin(position, Bar->maximum());
    if (position < Bar->maximum() && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < 50) return;
    Descr->setText(text);
    Bar->setPosition(position);
    ++m_drawnSteps;
    QCoreApplication::processEvents();
    m_sinceDrawn.start();
}

void TContor::HideProgress()
{
    if (!isVisible()) return;
    m_pump.reset();
    hide();
    QCoreApplication::processEvents();
    if (m_disabled) {
        m_disabled->setEnabled(true);
        m_disabled->unsetCursor();
        if (m_disabled->isVisible()) m_disabled->activateWindow();
        QCoreApplication::processEvents();
    }
    m_disabled = nullptr;
}

void TContor::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(0x40, 0x50, 0x70));
    p.drawRect(0, 0, width() - 1, height() - 1);
}
