// The progress window of the new-year initialisation: shows the running
// step while NewYearImport does the work.
#pragma once
#include "admin/NewYearImport.h"
#include <QDialog>

class QLabel;
namespace widgets {
class TStepProgressBar;
}

namespace admin {

class TImportExec : public QDialog {
    Q_OBJECT
public:
    TImportExec(NewYearFolders folders, int fiscalYear, QWidget *parent = nullptr);

    // Runs every step with the window shown modally; returns when the
    // window has closed, with what became of the run.
    NewYearOutcome FacImport(const NewYearChoice &choice);

    QLabel *Descr = nullptr;
    widgets::TStepProgressBar *Bar = nullptr;

protected:
    void reject() override;

private:
    NewYearImport m_import;
    bool m_running = false;
};

} // namespace admin
