// The refusal of a dialog's confirming button: the balloon at the field
// at fault, which takes the cursor so that the next keys mend it.
#pragma once
#include "core/ui/Balloon.h"
#include <QWidget>

namespace enforcement {

inline void ShowFieldProblem(const QString &text, QWidget *control)
{
    if (control) control->setFocus(Qt::OtherFocusReason);
    ShowProblem(text, control);
}

} // namespace enforcement
