// The message box: layout, kinds, button placement and the test hook.
#include "core/ui/Errori.h"
#include "platform/WindowPlace.h"
#include "widgets/GradientPanel.h"
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

namespace {
TErori::Hook &hookSlot()
{
    static TErori::Hook hook;
    return hook;
}
constexpr int kButtonWidth = 73;
constexpr int kClientWidth = 338;
constexpr int kPanelHeight = 44;
constexpr int kTextWidth = 321;
constexpr int kTextTop = 52; // the top panel and a gap above the text
constexpr int kTextGap = 7;  // between the text and the bottom panel
constexpr int kLeastTextHeight = 73;
// What a window manager's frame takes around the box, kept free on the screen.
constexpr int kFrameWidth = 16, kFrameHeight = 48;

// The text with a break allowed after each separator of a path, so that a
// long path wraps within the box instead of running out of it.
QString breakablePaths(QString text)
{
    const QChar zeroWidthSpace(0x200B);
    text.replace(QLatin1Char('/'), QString(QLatin1Char('/')) + zeroWidthSpace);
    text.replace(QLatin1Char('\\'), QString(QLatin1Char('\\')) + zeroWidthSpace);
    return text;
}

// A box button marks its focus with a dotted rectangle inside its frame,
// whatever the style: the styles' own mark (at most a tinted outline) is
// lost on the box's coloured panel, and Enter presses this button.
class BoxButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPushButton::paintEvent(e);
        if (!hasFocus()) return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(
            rect().adjusted(TErori::FocusInset, TErori::FocusInset, -TErori::FocusInset - 1, -TErori::FocusInset - 1));
    }
};
}

TErori::TErori(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setFixedSize(kClientWidth, kTextTop + kLeastTextHeight + kTextGap + kPanelHeight);

    TopPanel = new widgets::TGradientPanel(this);
    TopPanel->setGeometry(0, 0, kClientWidth, kPanelHeight);
    TopPanel->setDirection(widgets::TGradientPanel::LeftToRight);
    Image1 = new QLabel(TopPanel);
    Image1->setGeometry(8, 6, 32, 32);
    Label1 = new QLabel(TopPanel);
    Label1->setGeometry(48, 4, kClientWidth - 56, 36);
    QFont hf = Label1->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 1);
    Label1->setFont(hf);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

    EroText = new QLabel(this);
    EroText->setGeometry((kClientWidth - kTextWidth) / 2, kTextTop, kTextWidth, kLeastTextHeight);
    EroText->setWordWrap(true);
    EroText->setAlignment(Qt::AlignCenter);

    BottomPanel = new widgets::TGradientPanel(this);
    BottomPanel->setGeometry(0, kTextTop + kLeastTextHeight + kTextGap, kClientWidth, kPanelHeight);
    BottomPanel->setDirection(widgets::TGradientPanel::LeftToRight);
    auto makeButton = [&](const char *caption, int result) {
        auto *b = new BoxButton(caption, BottomPanel);
        b->setGeometry(0, 10, kButtonWidth, 25);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { BEClick(result); });
        return b;
    };
    BE1 = makeButton("DA", mrDa);
    BE2 = makeButton("NU", mrNu);
    BE3 = makeButton("RENUNT", mrRenunt);
    BE4 = makeButton("OK", mrOk);
}

static widgets::TColor rgb(int hex) { return widgets::rgbValue((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF); }

int TErori::prepare(const QString &heading, const QString &text, MsgKind kind, MsgButtons buttons)
{
    m_result = mrRenunt;
    Label1->setText(heading);
    // Texts are built with "\r" as the line break, alone or before "\n";
    // the label breaks lines at "\n" only.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    EroText->setText(breakablePaths(shown));
    fitText();
    QString caption, icon;
    widgets::TColor from, to;
    switch (kind) {
    case MsgKind::Warning:
        caption = "Atentie !";
        icon = "warning32";
        from = rgb(0xB7B18A);
        to = rgb(0x383623);
        break;
    case MsgKind::Information:
        caption = "Informatie";
        icon = "information32";
        from = rgb(0xE1DEFA);
        to = rgb(0x0000BB);
        break;
    case MsgKind::Confirmation:
        caption = "Confirmare";
        icon = "question32";
        from = rgb(0x81A2D3);
        to = rgb(0x365F9C);
        break;
    default:
        caption = "Eroare";
        icon = "error32";
        from = rgb(0xFFD5D5);
        to = rgb(0xFF0000);
        break;
    }
    setWindowTitle(caption);
    Image1->setPixmap(QPixmap(":/app/messagebox/" + icon + ".png"));
    for (widgets::TGradientPanel *p : {TopPanel, BottomPanel}) {
        p->setColorFrom(from);
        p->setColorTo(to);
    }
    // Visible buttons in the order DA, NU, RENUNT, OK.
    const QList<QPair<QPushButton *, bool>> order = {{BE1, buttons.testFlag(MsgButton::Da)},
                                                     {BE2, buttons.testFlag(MsgButton::Nu)},
                                                     {BE3, buttons.testFlag(MsgButton::Renunt)},
                                                     {BE4, buttons.testFlag(MsgButton::OK)}};
    int n = 0;
    for (const auto &b : order) {
        b.first->setVisible(b.second);
        if (b.second) ++n;
    }
    if (n == 0) return 0;
    const int gap = (width() + 4 - kButtonWidth * n) / (n + 1);
    int i = 0;
    for (const auto &b : order) {
        if (!b.second) continue;
        ++i;
        b.first->move(i * (gap + kButtonWidth) - kButtonWidth, 10);
        if (i == 1) b.first->setFocus();
    }
    return n;
}

void TErori::fitText()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect room = s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
    const int sides = kClientWidth - kTextWidth;
    const int widest = qMax(kTextWidth, room.width() - kFrameWidth - sides);
    const int tallest = qMax(kLeastTextHeight, room.height() - kFrameHeight - kTextTop - kTextGap - kPanelHeight);
    // As wide as its longest word, which no line breaks...
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{200B}]+"));
    const QFontMetrics metrics(EroText->font());
    int word = 0;
    for (const QString &w : EroText->text().split(spaces, Qt::SkipEmptyParts))
        word = qMax(word, metrics.horizontalAdvance(w) + 1);
    int textWidth = qBound(kTextWidth, word, widest);
    // ... and wider when the screen is too short for it, up to its width.
    int height = EroText->heightForWidth(textWidth);
    while (height > tallest && textWidth < widest) {
        textWidth = qMin(widest, textWidth + 120);
        height = EroText->heightForWidth(textWidth);
    }
    height = qBound(kLeastTextHeight, height, tallest);
    const int width = textWidth + sides;
    setFixedSize(width, kTextTop + height + kTextGap + kPanelHeight);
    TopPanel->resize(width, kPanelHeight);
    Label1->resize(width - 56, Label1->height());
    EroText->setGeometry(sides / 2, kTextTop, textWidth, height);
    BottomPanel->setGeometry(0, kTextTop + height + kTextGap, width, kPanelHeight);
}

void TErori::BEClick(int result)
{
    m_result = result;
    done(result);
}

void TErori::showEvent(QShowEvent *e)
{
    platform::StandAboveOpener(this);
    QDialog::showEvent(e);
    // The styles mark a focused button only after a key moved the focus,
    // which the showing clears: once shown, the focused button is marked.
    QTimer::singleShot(0, this, [this] {
        setAttribute(Qt::WA_KeyboardFocusChange);
        update();
        for (QPushButton *b : {BE1, BE2, BE3, BE4}) b->update();
    });
}

void TErori::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        m_result = mrRenunt;
        done(mrRenunt);
        return;
    }
    // Enter presses the button that has the focus.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        for (QPushButton *b : {BE1, BE2, BE3, BE4}) {
            if (b->hasFocus() && b->isVisible()) {
                b->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}

TErori::Hook TErori::setHook(Hook hook)
{
    Hook previous = hookSlot();
    hookSlot() = std::move(hook);
    return previous;
}

int TErori::ShowMessageBox(const QString &heading, const QString &text, MsgKind kind, MsgButtons buttons)
{
    if (hookSlot()) {
        const int answer = hookSlot()(MessageBoxCall{heading, text, kind, buttons});
        return buttons ? answer : int(mrRenunt);
    }
    if (QGuiApplication::platformName() == "offscreen") {
        // Nobody can answer a box without a screen: read it as closed.
        qWarning().noquote() << "message box without a screen:" << heading << text;
        return mrRenunt;
    }
    TErori box;
    if (box.prepare(heading, text, kind, buttons) == 0) return mrRenunt;
    box.exec();
    return box.boxResult();
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : MessageBoxRecorder(QList<int>{answer}) {}

MessageBoxRecorder::MessageBoxRecorder(QList<int> answers) : m_answers(std::move(answers))
{
    m_previous = TErori::setHook([this](const MessageBoxCall &call) {
        m_calls.append(call);
        if (m_answers.isEmpty()) return int(mrRenunt);
        return m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first();
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { TErori::setHook(m_previous); }
