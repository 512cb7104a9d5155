// Layout, colour tables and pixel painting of the progress bar.
#include "widgets/StepProgressBar.h"
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QCoreApplication>
#include <cmath>

namespace widgets {

TStepProgressBar::TStepProgressBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    resize(64, 16);
    m_border = height() > 9 ? 2 : 1;
    layout();
    rebuild();
}

void TStepProgressBar::layout()
{
    m_margin = 2 * m_border;
    int length = m_orientation == boHorizontal ? width() : height();
    m_inner = qMax(0, length - m_margin);
    m_minPainted = m_margin + 1;
}

void TStepProgressBar::resizeEvent(QResizeEvent *)
{
    layout();
    if (!m_updating) {
        rebuild();
        setPosition(m_position);
    }
}

void TStepProgressBar::setOrientation(TQBarOrientation o)
{
    if (o == m_orientation) return;
    m_updating = true;
    m_orientation = o;
    if ((o == boHorizontal && width() < height()) || (o == boVertical && height() < width())) resize(height(), width());
    int thickness = o == boHorizontal ? height() : width();
    m_border = thickness > 9 ? 2 : 1;
    m_updating = false;
    layout();
    rebuild();
}

void TStepProgressBar::setMaximum(int v)
{
    m_maximum = qMax(0, v);
    update();
}

void TStepProgressBar::setPosition(int v)
{
    m_position = v;
    int reached = v;
    if (m_maximum != 0) {
        if (v <= 0) {
            m_painted = 0;
        } else {
            if (v > m_maximum) reached = m_maximum;
            m_pct = double(reached) * 100.0 / m_maximum;
            double len = m_inner * m_pct / 100.0;
            if (len > 0 && len < m_minPainted) m_painted = m_minPainted;
            else if (len > m_inner) m_painted = m_inner;
            else m_painted = int(std::nearbyint(len));
            if (m_autoHint) setToolTip(positionText(true));
        }
    }
    update();
    if (m_hideOnTerminate && m_maximum == reached && m_maximum != 0) {
        QThread::msleep(100);
        hide();
    }
}

QString TStepProgressBar::positionText(bool withSpace) const
{
    if (m_showPct) return QString::number(m_pct, 'g', 15) + (withSpace ? " %" : "%");
    return QString::number(m_position);
}

void TStepProgressBar::setBlockSize(int v)
{
    v = std::abs(v);
    if (v > m_inner - 2 * m_border) return;
    m_blockSize = v;
    rebuild();
}

void TStepProgressBar::setSpaceSize(int v)
{
    v = std::abs(v);
    if (v > m_inner - 2 * m_border) return;
    m_spaceSize = v;
    rebuild();
}

void TStepProgressBar::setCaption(const QString &s)
{
    m_caption = s;
    placeCaption();
    update();
}
void TStepProgressBar::setCaptionAlign(Qt::Alignment a)
{
    m_captionAlign = a;
    placeCaption();
    update();
}

void TStepProgressBar::placeCaption()
{
    QFontMetrics fm(font());
    m_captionY = (height() - fm.height()) / 2;
    int tw = fm.horizontalAdvance(m_caption);
    if (m_captionAlign & Qt::AlignHCenter) m_captionX = (width() - tw) / 2;
    else if (m_captionAlign & Qt::AlignRight) m_captionX = width() - tw - 1;
    else m_captionX = 0;
}

void TStepProgressBar::rebuild()
{
    buildBlocks();
    buildColours();
    update();
}

void TStepProgressBar::buildBlocks()
{
    m_blocks = QVector<Block>(m_inner + 1);
    if (m_blockSize <= 0 || m_spaceSize <= 0) return;
    int start = 3;
    while (start <= m_inner) {
        int end = qMin(start + m_blockSize - 1, m_inner);
        for (int i = start; i <= end; ++i) m_blocks[i].inBlock = true;
        start = end + m_spaceSize + 1;
    }
    // Each entry records the last pixel of the block it is in or precedes.
    int last = m_inner;
    for (int i = m_inner; i >= 0; --i) {
        if (m_blocks[i].inBlock && (i == m_inner || !m_blocks[i + 1].inBlock)) last = i;
        m_blocks[i].last = last;
    }
}

static double lightnessCurve(double x)
{
    return -4342.9 * std::pow(x, 5) + 10543 * std::pow(x, 4) - 8216 * std::pow(x, 3) + 2018.1 * x * x + 11.096 * x
           + 164.6;
}

QVector<TColor> TStepProgressBar::shade(TColor c, int n, bool invert) const
{
    QVector<TColor> out(qMax(1, n), c);
    if (m_kind == bkFlat) {
        if (invert) {
            int h, l, s;
            rgbToHls(c, h, l, s);
            out.fill(hlsToRgb(h, 240 - l, s));
        }
        return out;
    }
    int h, l, s;
    rgbToHls(c, h, l, s);
    for (int j = 0; j < n; ++j) {
        double p = lightnessCurve(double(j) / n);
        int nl = m_look == blGlass ? int(std::nearbyint(p)) : qBound(0, int(std::trunc(p)) + l - 212, 240);
        nl = qBound(0, nl, 240);
        if (invert) nl = 240 - nl;
        out[j] = hlsToRgb(h, nl, s);
    }
    return out;
}

void TStepProgressBar::buildColours()
{
    if (m_updating) return;
    int thickness = m_orientation == boHorizontal ? height() : width();
    int n = qMax(1, thickness - m_margin + 1);
    m_columns.resize(m_inner + 1);
    bool same = m_start == m_final;
    for (int i = 0; i <= m_inner; ++i) {
        TColor c;
        if (same || i == 0) c = m_start;
        else if (i >= m_inner) c = m_final;
        else {
            auto step = [&](int a, int b) { return a + int(std::trunc((b - a) * double(i) / m_inner)); };
            c = rgbValue(step(redOf(m_start), redOf(m_final)), step(greenOf(m_start), greenOf(m_final)),
                         step(blueOf(m_start), blueOf(m_final)));
        }
        m_columns[i] = shade(c, n, false);
    }
    if (thickness <= m_margin) m_inactiveColours = QVector<TColor>(1, m_inactive);
    else m_inactiveColours = shade(m_inactive, n, m_kind == bkCylinder && m_invertInactive);
}

void TStepProgressBar::rgbToHls(TColor c, int &h, int &l, int &s)
{
    const int HLSMAX = 240, RGBMAX = 255;
    int r = redOf(c), g = greenOf(c), b = blueOf(c);
    int cMax = qMax(r, qMax(g, b)), cMin = qMin(r, qMin(g, b));
    l = ((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX);
    if (cMax == cMin) {
        s = 0;
        h = 160;
        return;
    }
    if (l <= HLSMAX / 2) s = ((cMax - cMin) * HLSMAX + (cMax + cMin) / 2) / (cMax + cMin);
    else s = ((cMax - cMin) * HLSMAX + (2 * RGBMAX - cMax - cMin) / 2) / (2 * RGBMAX - cMax - cMin);
    int d = cMax - cMin;
    int rd = ((cMax - r) * (HLSMAX / 6) + d / 2) / d;
    int gd = ((cMax - g) * (HLSMAX / 6) + d / 2) / d;
    int bd = ((cMax - b) * (HLSMAX / 6) + d / 2) / d;
    if (r == cMax) h = bd - gd;
    else if (g == cMax) h = HLSMAX / 3 + rd - bd;
    else h = 2 * HLSMAX / 3 + gd - rd;
    if (h < 0) h += HLSMAX;
    if (h > HLSMAX) h -= HLSMAX;
}

static int hueToRgb(int n1, int n2, int hue)
{
    const int HLSMAX = 240;
    if (hue < 0) hue += HLSMAX;
    if (hue > HLSMAX) hue -= HLSMAX;
    if (hue < HLSMAX / 6) return n1 + ((n2 - n1) * hue + HLSMAX / 12) / (HLSMAX / 6);
    if (hue < HLSMAX / 2) return n2;
    if (hue < HLSMAX * 2 / 3) return n1 + ((n2 - n1) * (HLSMAX * 2 / 3 - hue) + HLSMAX / 12) / (HLSMAX / 6);
    return n1;
}

TColor TStepProgressBar::hlsToRgb(int h, int l, int s)
{
    const int HLSMAX = 240, RGBMAX = 255;
    if (s == 0) {
        int v = l * RGBMAX / HLSMAX;
        return rgbValue(v, v, v);
    }
    int m2 = l <= HLSMAX / 2 ? (l * (HLSMAX + s) + HLSMAX / 2) / HLSMAX : l + s - (l * s + HLSMAX / 2) / HLSMAX;
    int m1 = 2 * l - m2;
    auto ch = [&](int hue) { return qBound(0, (hueToRgb(m1, m2, hue) * RGBMAX + HLSMAX / 2) / HLSMAX, 255); };
    return rgbValue(ch(h + HLSMAX / 3), ch(h), ch(h - HLSMAX / 3));
}

void TStepProgressBar::paintEvent(QPaintEvent *)
{
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        if (m_shaped) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(toQColor(m_shapeColor), 1));
            p.setBrush(toQColor(m_background));
            int radius = m_roundCorner ? 5 : 0;
            p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), radius, radius);
        }
    }
    const bool horizontal = m_orientation == boHorizontal;
    const bool blocks = m_blockSize > 0 && m_spaceSize > 0;
    const int across0 = m_margin - 1;
    const int acrossEnd = (horizontal ? height() : width()) - m_margin;
    auto put = [&](int along, const QVector<TColor> &colours) {
        for (int a = across0; a <= acrossEnd; ++a) {
            int idx = qBound(0, a - across0, int(colours.size()) - 1);
            QColor c = toQColor(colours[idx]);
            int x = horizontal ? along : a;
            int y = horizontal ? a : height() - 1 - along;
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixel(x, y, c.rgb());
        }
    };
    if (!m_columns.isEmpty()) {
        for (int x = m_margin - 1; x <= m_painted; ++x) {
            int col = qBound(0, x, int(m_columns.size()) - 1);
            if (!blocks) {
                put(x, m_columns[col]);
                continue;
            }
            if (x < 0 || x >= m_blocks.size() || !m_blocks[x].inBlock) continue;
            if (m_showFullBlock && m_blocks[x].last > m_painted) {
                if (m_showInactive) put(x, m_inactiveColours);
            } else {
                put(x, m_columns[col]);
            }
        }
        if (m_showInactive) {
            for (int x = qMax(3, m_painted + 1); x <= m_inner; ++x) {
                if (blocks && (x >= m_blocks.size() || !m_blocks[x].inBlock)) continue;
                put(x, m_inactiveColours);
            }
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, img);
    if (m_autoCaption) {
        m_caption = positionText(false);
        placeCaption();
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.drawText(m_captionX, m_captionY + QFontMetrics(font()).ascent(), m_caption);
    }
}

} // namespace widgets
