// TContor: the progress window of long operations, with a description, a
// bar and an optional "Opreste" button whose flag long loops poll. While it
// shows, a run waiting for its workers pumps the window's events.
#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
namespace platform {
class WaitPump;
}
class QPushButton;
namespace widgets {
class TStepProgressBar;
}

class TContor : public QWidget {
    Q_OBJECT
public:
    explicit TContor(QWidget *parent = nullptr);
    ~TContor() override;

    // The one progress window of the process.
    static TContor &instance();

    void ShowProgress();
    void ShowProgressWithStop();
    // Advances the bar by one unless it is at its maximum.
    void StepIt();
    // Moves a long run's bar to position with its text. The window is drawn
    // (and the stop button heard) at most every 50 ms and at the end, so
    // that following every step costs little beside the work.
    void StepTo(int position, const QString &text);
    // How many times StepTo drew the window since it was shown.
    int drawnSteps() const { return m_drawnSteps; }
    void HideProgress();
    bool StopRequested = false;

    QLabel *Descr = nullptr;
    widgets::TStepProgressBar *Bar = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void show(bool withStop);
    void Button1Click() { StopRequested = true; }
    QPointer<QWidget> m_disabled;
    QElapsedTimer m_sinceDrawn;
    int m_drawnSteps = 0;
    std::unique_ptr<platform::WaitPump> m_pump;
};
