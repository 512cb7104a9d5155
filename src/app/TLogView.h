// The window "Istoric actiuni": the rows of one activity log (the data
// folder's or this computer's) in the order they were written.
#pragma once
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"

class QLabel;
class QPushButton;
namespace widgets {
class TExtDBGrid;
}

class TLogView : public core::DialogBase {
    Q_OBJECT
public:
    explicit TLogView(QWidget *parent = nullptr);
    ~TLogView() override;

    // Shows the data folder's log (general) or the program folder's,
    // modally. A log that cannot be opened (none written yet) gets the
    // engine's message and the window is not shown; false then.
    bool ShowLog(bool general);
    // Opens the query on that log; throws db::DbError.
    void OpenLog(bool general);
    void CloseLog() { S1.Close(); }

    db::TQuery S1;
    QLabel *Title = nullptr;
    widgets::TExtDBGrid *Grid = nullptr;
    QPushButton *Renunt = nullptr;
};
