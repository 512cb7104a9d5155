// Painting of the gradient panel: bands of rounded rectangles or ellipses.
#include "widgets/GradientPanel.h"
#include <QPainter>
#include <cmath>

namespace widgets {

TGradientPanel::TGradientPanel(QWidget *parent) : QWidget(parent) { resize(100, 100); }

void TGradientPanel::changed()
{
    ++m_repaints;
    repaint();
}

void TGradientPanel::setColorFrom(TColor c)
{
    if (c != m_from) {
        m_from = c;
        changed();
    }
}
void TGradientPanel::setColorTo(TColor c)
{
    if (c != m_to) {
        m_to = c;
        changed();
    }
}
void TGradientPanel::setColorCount(int n)
{
    n = qBound(1, n, 255);
    if (n != m_count) {
        m_count = n;
        changed();
    }
}
void TGradientPanel::setDirection(TDirection d)
{
    if (d != m_direction) {
        m_direction = d;
        changed();
    }
}

void TGradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintGradient(p, width(), height(), m_from, m_to, m_count, m_direction);
}

// Rounding to the nearest integer, halves to even.
static int rnd(double v) { return int(std::nearbyint(v)); }

static void fill(QPainter &p, int l, int t, int r, int b, const QColor &c)
{
    if (r > l && b > t) p.fillRect(QRect(l, t, r - l, b - t), c);
    else if (r < l && b > t) p.fillRect(QRect(r, t, l - r, b - t), c);
    else if (r > l && b < t) p.fillRect(QRect(l, b, r - l, t - b), c);
}

void TGradientPanel::paintGradient(QPainter &p, int W, int H, TColor from, TColor to, int n, TDirection d)
{
    if (W <= 0 || H <= 0 || n < 1) return;
    double sx = 0, sy = 0;
    int mid = 0;
    switch (d) {
    case TopToBottom:
    case BottomToTop: sy = double(H) / (n + 1); break;
    case LeftToRight:
    case RightToLeft: sx = double(W) / (n + 1); break;
    case EdgesToCenter:
    case CenterToEdges:
    case EllipticIn:
    case EllipticOut:
        sx = double(W) / (2 * n + 2);
        sy = double(H) / (2 * n + 2);
        break;
    case HCenterToEdges:
    case EdgesToHCenter:
        sy = double(H) / (2 * n + 2);
        mid = rnd(H / 2.0);
        break;
    case VCenterToEdges:
    case EdgesToVCenter:
        sx = double(W) / (2 * n + 2);
        mid = rnd(W / 2.0);
        break;
    default:
        sx = double(W) / (n + 1);
        sy = double(H) / (n + 1);
        break;
    }
    bool reversed = d == BottomToTop || d == RightToLeft || d == CenterToEdges || d == HCenterToEdges
                    || d == VCenterToEdges || d == TopLeft || d == BottomLeft || d == TopRight || d == BottomRight
                    || d == EllipticOut;
    TColor start = reversed ? to : from, end = reversed ? from : to;
    const int r0 = redOf(start), g0 = greenOf(start), b0 = blueOf(start);
    const int dr = redOf(end) - r0, dg = greenOf(end) - g0, db = blueOf(end) - b0;
    const QColor endColour(redOf(end), greenOf(end), blueOf(end));

    p.save();
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (d == EllipticIn || d == EllipticOut) fill(p, 0, 0, W, H, QColor(r0, g0, b0));
    for (int i = 0; i < n; ++i) {
        QColor c = n == 1 ? QColor(r0, g0, b0)
                          : QColor(r0 + mulDiv(i, dr, n - 1), g0 + mulDiv(i, dg, n - 1), b0 + mulDiv(i, db, n - 1));
        switch (d) {
        case TopToBottom:
        case BottomToTop: fill(p, 0, rnd(i * sy) - 1, W, rnd((i + 1) * sy), c); break;
        case LeftToRight:
        case RightToLeft: fill(p, rnd(i * sx) - 1, 0, rnd((i + 1) * sx), H, c); break;
        case EdgesToCenter:
        case CenterToEdges: fill(p, rnd(i * sx) - 1, rnd(i * sy) - 1, W - rnd(i * sx), H - rnd(i * sy), c); break;
        case HCenterToEdges:
        case EdgesToHCenter:
            fill(p, 0, rnd(i * sy) - 1, W, rnd((i + 1) * sy), c);
            fill(p, 0, H - rnd(i * sy) + 1, W, H - rnd((i + 1) * sy), c);
            break;
        case VCenterToEdges:
        case EdgesToVCenter:
            fill(p, rnd(i * sx) - 1, 0, rnd((i + 1) * sx), H, c);
            fill(p, W - rnd(i * sx) + 1, 0, W - rnd((i + 1) * sx), H, c);
            break;
        case TopLeft: fill(p, 0, 0, W - rnd(i * sx) + 1, H - rnd(i * sy) + 1, c); break;
        case BottomLeft: fill(p, 0, rnd(i * sy) - 1, W - rnd(i * sx) + 1, H, c); break;
        case TopRight: fill(p, rnd(i * sx) - 1, 0, W, H - rnd(i * sy) + 1, c); break;
        case BottomRight: fill(p, rnd(i * sx) - 1, rnd(i * sy) - 1, W, H, c); break;
        case EllipticIn:
        case EllipticOut: {
            int l = rnd(i * sx) - 1, t = rnd(i * sy) - 1, r = W - rnd(i * sx), b = H - rnd(i * sy);
            if (r > l && b > t) {
                p.setBrush(c);
                p.drawEllipse(QRect(l, t, r - l, b - t));
            }
            break;
        }
        }
    }
    switch (d) {
    case TopToBottom:
    case BottomToTop: fill(p, 0, rnd(n * sy) - 1, W, H, endColour); break;
    case LeftToRight:
    case RightToLeft: fill(p, rnd(n * sx) - 1, 0, W, H, endColour); break;
    case HCenterToEdges:
    case EdgesToHCenter:
        fill(p, 0, rnd(n * sy) - 1, W, mid, endColour);
        fill(p, 0, mid - 1, W, H - rnd((n - 1) * sy), endColour);
        break;
    case VCenterToEdges:
    case EdgesToVCenter:
        fill(p, rnd(n * sx) - 1, 0, mid, H, endColour);
        fill(p, mid - 1, 0, W - rnd((n - 1) * sx), H, endColour);
        break;
    default: break;
    }
    p.restore();
}

} // namespace widgets
