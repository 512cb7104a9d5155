// The balloon of the process (component Hint1) and the problem display that
// points at the control whose input is wrong.
#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace widgets {
class THintBalloonControl;
}

// The process-wide balloon component: 5000 ms per balloon, animation 50 ms.
widgets::THintBalloonControl &Hint1();

// A balloon with the error icon and the title "Problema !" at the control;
// returns at once.
void ShowProblem(const QString &text, QWidget *control);

struct ProblemCall {
    QString text;
    QPointer<QWidget> control;
};

// Records the problems shown while it lives, instead of showing balloons.
class ProblemRecorder {
public:
    ProblemRecorder();
    ~ProblemRecorder();
    ProblemRecorder(const ProblemRecorder &) = delete;
    ProblemRecorder &operator=(const ProblemRecorder &) = delete;
    const QList<ProblemCall> &calls() const { return m_calls; }
    void record(const QString &text, QWidget *control) { m_calls.append({text, control}); }

private:
    QList<ProblemCall> m_calls;
    ProblemRecorder *m_previous = nullptr;
};
