// TForm1: the start-up window. A small splash with the title, the version,
// a status line and a progress bar; its one-shot timer runs the start-up
// (StartupService), hides the splash, shows the main window and, when that
// has closed, deletes the temporary folders and ends the process.
#pragma once
#include <QWidget>

class QLabel;
class QTimer;
namespace widgets {
class TStepProgressBar;
}

namespace app {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // The whole start-up, run once.
    void Timer1Timer();
    // True once the start-up has run to its end.
    bool finished() const { return m_finished; }
    // The error that stopped the start-up (empty when none).
    QString startupError() const { return m_error; }

    QLabel *Label1 = nullptr; // title
    QLabel *Label2 = nullptr; // its shadow
    QLabel *Label5 = nullptr; // status
    widgets::TStepProgressBar *Bar1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_finished = false;
    QString m_error;
};

} // namespace app
