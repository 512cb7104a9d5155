// The process-wide balloon component and the problem display.
#include "core/ui/Balloon.h"
#include "widgets/HintBalloon.h"
#include <QCoreApplication>

namespace {
// The innermost live recorder; null sends problems to the balloon.
ProblemRecorder *g_recorder = nullptr;
}

widgets::THintBalloonControl &Hint1()
{
    // Built at the first call and handed the application object, which must exist by then.
    static widgets::THintBalloonControl *hint = [] {
        auto *h = new widgets::THintBalloonControl(QCoreApplication::instance());
        h->setDuration(5000);
        h->setAnimationSpeed(50);
        return h;
    }();
    return *hint;
}

void ShowProblem(const QString &text, QWidget *control)
{
    if (g_recorder) {
        g_recorder->record(text, control);
        return;
    }
    Hint1().ShowBalloon(1, "Problema !", text, 300, 10, 10, control, 0);
}

// Recorders nest: each must be destroyed before the one it replaced, or the pointer put back
// dangles.
ProblemRecorder::ProblemRecorder() : m_previous(g_recorder) { g_recorder = this; }
ProblemRecorder::~ProblemRecorder() { g_recorder = m_previous; }
