// The dialog "XML ANAF - RizevaZuz": the declarant's name, first name and
// position, then the property XML written where the user chooses and the
// list of the taxpayers left out opened.
#pragma once
#include "admin/PropertyXml.h"
#include "core/ui/DialogBase.h"
#include <functional>

class QLineEdit;
class QPushButton;

namespace admin {

class TANAFF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TANAFF(QWidget *parent = nullptr);

    // Refuses without the town hall's code; otherwise asks the declarant
    // (remembered in the settings) and writes the file.
    void Execute();
    // Builds the file from the process's data folder and settings, saves
    // it where SaveFileChooser says and opens the error list when it has
    // names. Returns the saved path, empty when nothing was saved.
    QString WriteXml();

    // The save dialog; tests replace it.
    std::function<QString(QWidget *)> SaveFileChooser;

    bool Confirmed = false;
    QLineEdit *NumeD = nullptr;
    QLineEdit *PrenumeD = nullptr;
    QLineEdit *FunctieD = nullptr;
    QPushButton *MemoBut = nullptr;
    QPushButton *CloseBut = nullptr;

public slots:
    void MemoButClick();
};

} // namespace admin
