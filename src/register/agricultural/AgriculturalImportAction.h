// The main window's "Preluare date din Registru Agricol 2020-2024": the
// file, the messages, the choice dialog and the import.
#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace reg {

class AgriculturalImportRun {
public:
    explicit AgriculturalImportRun(QWidget *parent = nullptr);
    // The open dialog; tests replace it.
    std::function<QString(QWidget *)> chooseFile;
    // The choice dialog (year, count, out land, out buildings); tests
    // replace it.
    std::function<bool(int, int, bool &, bool &)> choose;
    // True when the register was changed.
    bool run();

private:
    QWidget *m_parent;
};

} // namespace reg
