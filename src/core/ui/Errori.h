// TErori: the modal message box of the program (heading, text, kind and a
// choice of up to four buttons), as large as its text, with a hook that
// tests use in its place.
#pragma once
#include <QDialog>
#include <QFlags>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
namespace widgets {
class TGradientPanel;
}

// Kind of message: caption, icon and colours of the box.
enum class MsgKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

// Buttons offered, combined with |.
enum class MsgButton { Da = 1, Nu = 2, OK = 4, Renunt = 8 };
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

// Button pressed; mrRenunt also when the box is closed by Esc or its close
// button, or when no button was asked for.
enum MsgResult : int { mrOk = 1, mrRenunt = 2, mrDa = 6, mrNu = 7 };

struct MessageBoxCall {
    QString heading;
    QString text;
    MsgKind kind;
    MsgButtons buttons;
};

class TErori : public QDialog {
    Q_OBJECT
public:
    explicit TErori(QWidget *parent = nullptr);

    // Shows the box modally and returns the button pressed. When a hook is
    // installed the hook answers instead and nothing is shown.
    static int ShowMessageBox(const QString &heading, const QString &text, MsgKind kind, MsgButtons buttons);

    using Hook = std::function<int(const MessageBoxCall &)>;
    // Installs a hook (an empty one removes it); returns the previous one.
    static Hook setHook(Hook hook);

    // Fills the box for a call without showing it; returns the number of
    // visible buttons.
    int prepare(const QString &heading, const QString &text, MsgKind kind, MsgButtons buttons);
    int boxResult() const { return m_result; }

    QLabel *Label1 = nullptr;
    QLabel *EroText = nullptr;
    QLabel *Image1 = nullptr;
    widgets::TGradientPanel *TopPanel = nullptr;
    widgets::TGradientPanel *BottomPanel = nullptr;
    QPushButton *BE1 = nullptr, *BE2 = nullptr, *BE3 = nullptr, *BE4 = nullptr;
    // The focused button's dotted mark runs this far inside its edges.
    static constexpr int FocusInset = 4;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // Above the window that opens it.
    void showEvent(QShowEvent *e) override;

private:
    // The box as tall as its text, as wide as its longest word and wider
    // when the screen is too short for it, never larger than the screen.
    void fitText();
    void BEClick(int result);
    int m_result = mrRenunt;
};

// Replaces the message box while it lives: records every call and answers
// with the chosen results (the last one repeats).
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = mrOk);
    explicit MessageBoxRecorder(QList<int> answers);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    void setAnswers(QList<int> answers) { m_answers = std::move(answers); }
    const QList<MessageBoxCall> &calls() const { return m_calls; }
    const MessageBoxCall &last() const { return m_calls.last(); }

private:
    QList<int> m_answers;
    QList<MessageBoxCall> m_calls;
    TErori::Hook m_previous;
};
