// THintBalloonControl and THintBalloon: a borderless, always-on-top balloon
// with a stem that touches a control, an icon, a bold title and a wrapped
// message; it closes itself after a while, on a click or on deactivation.
#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace widgets {

enum THintBalloonAnimationType {
    batNone,
    batBlend,
    batCenter,
    batSlideLeftToRight,
    batSlideRightToLeft,
    batSlideTopToBottom,
    batSlideBottomToTop,
    batWipeLeftToRight,
    batWipeRightToLeft,
    batWipeTopToBottom,
    batWipeBottomToTop
};

// Where the balloon goes: the corner chosen, the window rectangle and the
// stem's tip, all in screen coordinates.
struct BalloonPlacement {
    int corner = 0;
    QRect window;
    QPoint tip;
    int maxPanelWidth = 0, maxPanelHeight = 0;
};

class THintBalloon : public QWidget {
    Q_OBJECT
public:
    static constexpr int StemHeight = 20, StemWidth = 20, StemOffset = 20, Corner = 7;

    explicit THintBalloon(const QString &settings);
    ~THintBalloon() override;

    // Builds the panel and shows the balloon at the control (or at x, y).
    void ShowAt(int x, int y, QWidget *control, int duration, int preferredCorner, THintBalloonAnimationType animation,
                int speed);

    // Room on each side of the target (left, top, right, bottom) and the
    // maximum panel size they allow.
    static void room(const QRect &target, bool hasTarget, const QSize &screen, int &L, int &T, int &W, int &B);
    // The corner and window for a panel of the given size.
    static BalloonPlacement place(const QRect &target, bool hasTarget, const QSize &screen, const QSize &panel,
                                  int preferredCorner);

    int corner() const { return m_placement.corner; }
    QWidget *panel() const { return m_panel; }
    QLabel *textLabel() const { return m_text; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *iconLabel() const { return m_icon; }
    bool scrolls() const { return m_scroll != nullptr; }

    // The settings text: name='value' items joined by ";".
    static QString settingsItem(const QString &name, const QString &value);
    static QString settingValue(const QString &settings, const QString &name);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildPanel(int maxWidth, int maxHeight);
    void relayText(int width);
    QPainterPath shapePath() const;

    QString m_settings;
    QWidget *m_panel = nullptr;
    QLabel *m_icon = nullptr, *m_title = nullptr, *m_text = nullptr;
    QScrollArea *m_scroll = nullptr;
    BalloonPlacement m_placement;
    QPointer<QWidget> m_activeForm;
};

class THintBalloonControl : public QObject {
    Q_OBJECT
public:
    explicit THintBalloonControl(QObject *parent = nullptr);

    int Duration() const { return m_duration; }
    void setDuration(int ms) { m_duration = ms; }
    THintBalloonAnimationType AnimationType() const { return m_animation; }
    void setAnimationType(THintBalloonAnimationType t) { m_animation = t; }
    int AnimationSpeed() const { return m_speed; }
    void setAnimationSpeed(int ms) { m_speed = ms; }

    // Icon kind 0 information, 1 error, 2 warning, other no icon.
    THintBalloon *ShowBalloon(int iconKind, const QString &title, const QString &text, int bestWidth, int x, int y,
                              QWidget *control, int preferredCorner);
    // The last balloon shown, while it is up.
    THintBalloon *lastBalloon() const { return m_last; }

private:
    int m_duration = 0;
    THintBalloonAnimationType m_animation = batBlend;
    int m_speed = 300;
    QPointer<THintBalloon> m_last;
};

} // namespace widgets
