// TSearchDlg: asks the preview window for the text to search and whether
// its case must match.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rep {

class TSearchDlg : public QDialog {
public:
    explicit TSearchDlg(QWidget *owner = nullptr);

    QString GetSearchText() const;
    bool GetMatchCase() const;
    bool Cancelled() const { return m_cancelled; }

    void SpeedButton1Click(); // cancel
    void SpeedButton2Click(); // search

    QLabel *Label1;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1;
    QPushButton *SpeedButton1, *SpeedButton2;

protected:
    void reject() override { SpeedButton1Click(); }

private:
    bool m_cancelled = true;
};

} // namespace rep
