// Layout, placement, shape and life of the balloon hint.
#include "widgets/HintBalloon.h"
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>

namespace widgets {

static const QColor kBalloonColour(0xFD, 0xFF, 0xE7); // 0x00E7FFFD

QString THintBalloon::settingsItem(const QString &name, const QString &value)
{
    QString v = value;
    v.replace("'", "''");
    return name + "='" + v + "'";
}

QString THintBalloon::settingValue(const QString &settings, const QString &name)
{
    // Items are name='value' joined by ';', quotes inside doubled.
    int i = 0;
    const int n = settings.size();
    while (i < n) {
        int eq = settings.indexOf('=', i);
        if (eq < 0) break;
        QString key = settings.mid(i, eq - i);
        int j = eq + 1;
        QString value;
        if (j < n && settings[j] == '\'') {
            ++j;
            while (j < n) {
                if (settings[j] == '\'') {
                    if (j + 1 < n && settings[j + 1] == '\'') {
                        value += '\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += settings[j++];
            }
        } else {
            int semi = settings.indexOf(';', j);
            if (semi < 0) semi = n;
            value = settings.mid(j, semi - j);
            j = semi;
        }
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        i = j + 1; // past ';'
    }
    return QString();
}

THintBalloon::THintBalloon(const QString &settings)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_settings(settings)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f("Tahoma");
    f.setPointSize(8);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBalloonColour);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    m_panel = new QWidget(this);
    m_panel->setAutoFillBackground(true);
    m_panel->setPalette(pal);
    m_panel->installEventFilter(this);
}

THintBalloon::~THintBalloon() { qApp->removeEventFilter(this); }

void THintBalloon::room(const QRect &R, bool hasTarget, const QSize &screen, int &L, int &T, int &W, int &B)
{
    const int H = StemHeight, O = StemOffset;
    QPoint P = hasTarget ? QPoint(R.left() + R.width() / 2, R.top() + R.height() / 2) : R.topLeft();
    int hw = hasTarget ? R.width() / 2 : 0, hh = hasTarget ? R.height() / 2 : 0;
    L = P.x() + O - hw - 10;
    T = P.y() - hh - H - 10;
    W = screen.width() + O - P.x() - hw - 10;
    B = screen.height() - (P.y() + hh + H + 10);
}

BalloonPlacement THintBalloon::place(const QRect &R, bool hasTarget, const QSize &screen, const QSize &panel,
                                     int preferred)
{
    BalloonPlacement out;
    int L, T, W, B;
    room(R, hasTarget, screen, L, T, W, B);
    const long long lt = (long long)L * T, lb = (long long)L * B, wt = (long long)W * T, wb = (long long)W * B;
    const long long best = qMax(qMax(lt, lb), qMax(wt, wb));
    if (best == lt) {
        out.maxPanelWidth = L;
        out.maxPanelHeight = T;
    } else if (best == lb) {
        out.maxPanelWidth = L;
        out.maxPanelHeight = B;
    } else if (best == wt) {
        out.maxPanelWidth = W;
        out.maxPanelHeight = T;
    } else {
        out.maxPanelWidth = W;
        out.maxPanelHeight = B;
    }

    auto fits = [&](int c) {
        int pw = panel.width(), ph = panel.height();
        switch (c) {
        case 0: return L >= pw && T >= ph;
        case 1: return W >= pw && T >= ph;
        case 2: return L >= pw && B >= ph;
        default: return W >= pw && B >= ph;
        }
    };
    int corner = -1;
    for (int k = 0; k < 4; ++k) {
        int c = (qBound(0, preferred, 3) + k) % 4;
        if (fits(c)) {
            corner = c;
            break;
        }
    }
    if (corner < 0) corner = best == lt ? 0 : best == lb ? 2 : best == wt ? 1 : 3;
    out.corner = corner;

    QRect target = hasTarget ? R : QRect(R.topLeft(), QSize(1, 1));
    switch (corner) {
    case 0: out.tip = target.topLeft(); break;
    case 1: out.tip = QPoint(target.right() + 1, target.top()); break;
    case 2: out.tip = QPoint(target.left(), target.bottom() + 1); break;
    default: out.tip = QPoint(target.right() + 1, target.bottom() + 1); break;
    }
    if (!hasTarget) out.tip = R.topLeft();

    const int H = StemHeight, O = StemOffset;
    int cw = qMax(panel.width() + 1, O + StemWidth + 1);
    int ch = corner <= 1 ? panel.height() + H - 1 : (H + 2) + panel.height() + 1;
    ch = qMax(ch, H + 2);
    int x = out.tip.x(), y = out.tip.y();
    int left = (corner == 0 || corner == 2) ? x + O - cw : x - O;
    int top = corner <= 1 ? y - ch : y - 2;
    out.window = QRect(left, top, cw, ch);
    return out;
}

static int wrappedHeight(const QFont &f, const QString &text, int width)
{
    QFontMetrics fm(f);
    return fm.boundingRect(QRect(0, 0, qMax(1, width), 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

void THintBalloon::relayText(int w)
{
    w = qMax(10, w);
    m_text->setGeometry(m_text->x(), m_text->y(), w, wrappedHeight(m_text->font(), m_text->text(), w));
    m_panel->resize(m_text->geometry().right() + 1 + 10, m_text->geometry().bottom() + 1 + 10);
}

void THintBalloon::BuildPanel(int maxW, int maxH)
{
    const QString iconName = settingValue(m_settings, "IconeResName");
    const QString title = settingValue(m_settings, "Title");
    const QString text = settingValue(m_settings, "Text");
    const int best = settingValue(m_settings, "MainPanelBestWidth").toInt();
    int iconBottom = -1, titleBottom = -1, titleRight = -1;
    int iconRight = -1;
    if (!iconName.isEmpty()) {
        m_icon = new QLabel(m_panel);
        QPixmap pm(":/widgets/balloon/" + iconName.toLower() + ".png");
        m_icon->setPixmap(pm);
        m_icon->setGeometry(10, 10, pm.isNull() ? 16 : pm.width(), pm.isNull() ? 16 : pm.height());
        iconBottom = m_icon->geometry().bottom() + 1;
        iconRight = m_icon->geometry().right() + 1;
    }
    if (!title.isEmpty()) {
        m_title = new QLabel(title, m_panel);
        QFont bf = font();
        bf.setBold(true);
        m_title->setFont(bf);
        m_title->adjustSize();
        m_title->move(iconRight >= 0 ? iconRight + 8 : 10, 12);
        titleBottom = m_title->geometry().bottom() + 1;
        titleRight = m_title->geometry().right() + 1;
    }
    m_text = new QLabel(text, m_panel);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    int top = 10;
    if (titleBottom >= 0 || iconBottom >= 0) top = qMax(titleBottom + 8, iconBottom + 8);
    m_text->move(10, top);
    relayText(best - 20);

    auto panelW = [&] { return m_panel->width(); };
    auto panelH = [&] { return m_panel->height(); };
    if (panelH() > maxH) {
        relayText(maxW - m_text->x() - 10);
        int lastFit = m_text->width();
        while (panelH() < maxH && m_text->width() > best && m_text->width() > 20) {
            lastFit = m_text->width();
            relayText(m_text->width() - 10);
        }
        if (panelH() > maxH) relayText(lastFit);
    }
    while (panelW() > maxW && panelH() < maxH && m_text->width() > 20) relayText(m_text->width() - 10);
    if (m_title && panelW() < titleRight + 10) {
        relayText(titleRight - m_text->x());
        m_panel->resize(titleRight + 10, m_panel->height());
    }
    if (panelW() > maxW || panelH() > maxH) {
        int w = qMin(panelW() + 20, maxW);
        int h = qMin(panelH(), maxH);
        relayText(m_text->width() - 20);
        m_panel->resize(w, h);
        m_scroll = new QScrollArea(m_panel);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setGeometry(0, 0, w, h);
        auto *inner = new QWidget;
        inner->setPalette(m_panel->palette());
        inner->setAutoFillBackground(true);
        for (QWidget *c :
             {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_text)})
            if (c) c->setParent(inner);
        int bottom = m_text->geometry().bottom() + 1 + 10;
        if (h < bottom) m_text->resize(m_text->width(), m_text->height() + 10);
        inner->resize(m_text->geometry().right() + 1 + 10, m_text->geometry().bottom() + 1 + 10);
        m_scroll->setWidget(inner);
        m_scroll->viewport()->setPalette(m_panel->palette());
    }
}

QPainterPath THintBalloon::shapePath() const
{
    const int w = width(), h = height();
    const int H = StemHeight, O = StemOffset, S = StemWidth;
    QPainterPath body;
    QPolygon stem;
    switch (m_placement.corner) {
    case 0:
        body.addRoundedRect(QRectF(0, 0, w, h - H + 2), Corner, Corner);
        stem << QPoint(w - S - O, h - H) << QPoint(w - O, h) << QPoint(w - O, h - H);
        break;
    case 1:
        body.addRoundedRect(QRectF(0, 0, w, h - H + 2), Corner, Corner);
        stem << QPoint(O, h - H) << QPoint(O, h) << QPoint(O + S, h - H);
        break;
    case 2:
        body.addRoundedRect(QRectF(0, H + 2, w, h - H - 2), Corner, Corner);
        stem << QPoint(w - O, 2) << QPoint(w - O, H + 2) << QPoint(w - O - S, H + 2);
        break;
    default:
        body.addRoundedRect(QRectF(0, H + 2, w, h - H - 2), Corner, Corner);
        stem << QPoint(O, 2) << QPoint(O, H + 2) << QPoint(O + S, H + 2);
        break;
    }
    QPainterPath s;
    s.addPolygon(stem);
    s.closeSubpath();
    return body.united(s);
}

void THintBalloon::ShowAt(int x, int y, QWidget *control, int duration, int preferredCorner,
                          THintBalloonAnimationType animation, int speed)
{
    m_activeForm = QApplication::activeWindow();
    QRect R(x, y, 0, 0);
    bool hasTarget = control != nullptr;
    if (control) R = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    QScreen *scr = control && control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    QSize screen = scr ? scr->geometry().size() : QSize(1024, 768);
    int L, T, W, B;
    room(R, hasTarget, screen, L, T, W, B);
    BalloonPlacement probe = place(R, hasTarget, screen, QSize(1, 1), preferredCorner);
    m_settings += ";" + settingsItem("MainPanelMaxWidth", QString::number(probe.maxPanelWidth)) + ";"
                  + settingsItem("MainPanelMaxHeight", QString::number(probe.maxPanelHeight));
    BuildPanel(probe.maxPanelWidth, probe.maxPanelHeight);
    m_placement = place(R, hasTarget, screen, m_panel->size(), preferredCorner);
    m_panel->move(0, m_placement.corner <= 1 ? 0 : StemHeight + 2);
    setGeometry(m_placement.window);
    setMask(QRegion(shapePath().toFillPolygon().toPolygon()));
    // The panel keeps a one-pixel frame free inside the window region.
    QPainterPath inner;
    inner.addRoundedRect(QRectF(1, 1, m_panel->width() - 2, m_panel->height() - 2), Corner, Corner);
    m_panel->setMask(QRegion(inner.toFillPolygon().toPolygon()));

    if (animation == batBlend && speed > 0) {
        setWindowOpacity(0.0);
        auto *a = new QPropertyAnimation(this, "windowOpacity", this);
        a->setDuration(speed);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (animation != batNone && speed > 0) {
        // Expanding, sliding and wiping: the window region is revealed from
        // the centre or from one side within the given time.
        const QRegion full = mask();
        auto *a = new QVariantAnimation(this);
        a->setDuration(speed);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        const QSize sz = size();
        auto reveal = [this, full, sz, animation](const QVariant &v) {
            const double t = v.toDouble();
            const int w = qMax(1, int(sz.width() * t)), h = qMax(1, int(sz.height() * t));
            QRect r;
            switch (animation) {
            case batCenter: r = QRect((sz.width() - w) / 2, (sz.height() - h) / 2, w, h); break;
            case batSlideLeftToRight:
            case batWipeLeftToRight: r = QRect(0, 0, w, sz.height()); break;
            case batSlideRightToLeft:
            case batWipeRightToLeft: r = QRect(sz.width() - w, 0, w, sz.height()); break;
            case batSlideTopToBottom:
            case batWipeTopToBottom: r = QRect(0, 0, sz.width(), h); break;
            default: r = QRect(0, sz.height() - h, sz.width(), h); break;
            }
            setMask(full & QRegion(r));
        };
        reveal(0.0);
        connect(a, &QVariantAnimation::valueChanged, this, reveal);
        connect(a, &QVariantAnimation::finished, this, [this, full] { setMask(full); });
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }
    show();
    raise();
    update();
    qApp->installEventFilter(this);
    if (duration > 0) QTimer::singleShot(duration, this, &QWidget::close);
}

void THintBalloon::paintEvent(QPaintEvent *)
{
    // A one-pixel black frame along the window region: the region less its
    // inner part (the pixels whose four neighbours are all inside).
    QPainter p(this);
    const QRegion r = mask().isEmpty() ? QRegion(rect()) : mask();
    const QRegion inner = r & r.translated(1, 0) & r.translated(-1, 0) & r.translated(0, 1) & r.translated(0, -1);
    p.fillRect(rect(), Qt::black);
    p.setClipRegion(inner);
    p.fillRect(rect(), kBalloonColour);
}

void THintBalloon::mousePressEvent(QMouseEvent *) { close(); }

bool THintBalloon::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        // A click on the balloon or its panel, or anywhere else, closes it.
        QWidget *w = qobject_cast<QWidget *>(o);
        if (w && (w == this || isAncestorOf(w) || w->window() != this)) {
            QTimer::singleShot(0, this, &QWidget::close);
        }
    } else if (e->type() == QEvent::ApplicationDeactivate) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return false;
}

THintBalloonControl::THintBalloonControl(QObject *parent) : QObject(parent) {}

THintBalloon *THintBalloonControl::ShowBalloon(int iconKind, const QString &title, const QString &text, int bestWidth,
                                               int x, int y, QWidget *control, int preferredCorner)
{
    static const char *icons[] = {"INFO", "ERROR", "WARNING"};
    QString settings =
        THintBalloon::settingsItem("IconeResName", iconKind >= 0 && iconKind <= 2 ? icons[iconKind] : "");
    settings += ";" + THintBalloon::settingsItem("Title", title);
    settings += ";" + THintBalloon::settingsItem("Text", text);
    settings += ";" + THintBalloon::settingsItem("MainPanelBestWidth", QString::number(bestWidth));
    auto *b = new THintBalloon(settings);
    m_last = b;
    b->ShowAt(x, y, control, m_duration, preferredCorner, m_animation, m_speed);
    return b;
}

} // namespace widgets
