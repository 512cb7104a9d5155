// The splash and the start-up sequence around the main window.
#include "app/TForm1.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "core/StartupService.h"
#include "app/TForm3.h"
#include "platform/db/Engine.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace app {
using namespace core;

// Draws the splash, lets it appear, then runs the whole program from one timer tick. showEvent
// starts the one-second timer. Timer1Timer feeds the start-up's progress into Label5 and Bar1,
// hides the splash and blocks in the main window until it closes. m_finished is set on the failed
// and stopped paths as well as the good one, and keeps the start-up from running again. Failed and
// stopped starts exit with code 1, a normal end with 0.
TForm1::TForm1(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramTitle);
    setFixedSize(420, 190);
    setCursor(Qt::WaitCursor);
    const QString title = titleWithVersion();
    QFont tf = font();
    tf.setPointSize(20);
    tf.setBold(true);
    Label2 = new QLabel(title, this);
    Label2->setFont(tf);
    Label2->setGeometry(22, 32, 390, 44);
    Label2->setStyleSheet(QStringLiteral("color: #1a2a4a;"));
    // Created after Label2 and two pixels up and left of it, so the white title is painted over
    // its dark shadow.
    Label1 = new QLabel(title, this);
    Label1->setFont(tf);
    Label1->setGeometry(20, 30, 390, 44);
    Label1->setStyleSheet(QStringLiteral("color: #ffffff;"));
    auto *sub = new QLabel(QStringLiteral("Impozite si taxe locale"), this);
    sub->setGeometry(20, 78, 380, 22);
    sub->setStyleSheet(QStringLiteral("color: #e8eefc;"));
    Label5 = new QLabel(this);
    Label5->setGeometry(20, 118, 380, 20);
    Label5->setStyleSheet(QStringLiteral("color: #ffffff;"));
    Bar1 = new widgets::TStepProgressBar(this);
    Bar1->setGeometry(20, 144, 380, 18);
    Bar1->setBarKind(widgets::TStepProgressBar::bkCylinder);
    Bar1->setBarLook(widgets::TStepProgressBar::blGlass);
    Bar1->setStartColor(widgets::rgbValue(0x20, 0x60, 0xD0));
    Bar1->setFinalColor(widgets::rgbValue(0x20, 0xA0, 0x40));
    Bar1->setMaximum(100);
    Bar1->setPosition(50);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TForm1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x36, 0x5F, 0x9C));
    g.setColorAt(1, QColor(0x10, 0x24, 0x48));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x81, 0xA2, 0xD3));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 419 x 189
    // exactly frames the 420 x 190 window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm1::showEvent(QShowEvent *e)
{
    if (QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
    QWidget::showEvent(e);
    // Paints the splash now, before the timer can start the blocking work.
    QCoreApplication::processEvents();
    if (!m_finished) Timer1->start();
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    if (m_finished) return;
    StartupService startup(
        [](const QString &heading, const QString &text, int mask, int kind) {
            TErori::ShowMessageBox(heading, text, MsgKind(kind), MsgButtons::fromInt(mask));
        },
        [this](int position, const QString &status) {
            Bar1->setPosition(position);
            if (!status.isEmpty()) Label5->setText(status);
            // The start-up runs inside this tick, so without this call the new status would not be
            // painted until it ended.
            QCoreApplication::processEvents();
        });
    try {
        startup.run();
    } catch (const std::exception &e) {
        // The start-up cannot go on: say why and end.
        m_error = QString::fromUtf8(e.what());
        unsetCursor();
        hide();
        TErori::ShowMessageBox(ProgramTitle, m_error, MsgKind::Error, MsgButton::OK);
        m_finished = true;
        db::Engine::global().closeAll();
        QCoreApplication::exit(1);
        return;
    }
    unsetCursor();
    hide();
    if (startup.stopped()) {
        // Its box said why and what to do: the program ends, nothing opened.
        m_finished = true;
        db::Engine::global().closeAll();
        QCoreApplication::exit(1);
        return;
    }
    TForm3 &main = TForm3::instance();
    // Must be set before ShowMainWindow, because the login inside that modal loop reads it to
    // offer last year's data.
    main.RegisterEmpty = startup.registerEmpty();
    main.ShowMainWindow();
    // ShowMainWindow has returned by now, so this box appears after the main window has closed and
    // any automatic backup has been made.
    if (!startup.deferredError().isEmpty())
        TErori::ShowMessageBox(ProgramTitle, startup.deferredError(), MsgKind::Error, MsgButton::OK);
    startup.finish();
    m_finished = true;
    QCoreApplication::processEvents();
    QCoreApplication::quit();
}

} // namespace app
