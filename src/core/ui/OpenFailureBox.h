// The box that names a produced file the desktop could not open, installed
// as the open service's failure handler at start-up.
#pragma once
#include <QString>

namespace core {

// "Fisierul ... nu poate fi deschis: ..." as a warning box.
void ShowOpenFailure(const QString &path);
// Makes the open service show that box on every failure.
void installOpenFailureBox();

} // namespace core
