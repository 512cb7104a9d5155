// Painting of the styled button faces, colour schemes and the fade thread.
#include "widgets/StyledButtons.h"
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <cmath>

namespace widgets {

// Supplies colour schemes, paints a complete button face into an image and drives the fade. The
// painter is a plain function of the StyledButtonFace it gets: it settles the face colour, fills
// the background, draws border and style frame, then picks the glyph cell, fits the caption and
// places both. The fade thread draws nothing; it sleeps, then queues a call to a named method of
// its target, and is steered by two flags under one mutex. Its Shutdown() is final, as nothing
// here clears the stop flag.
bool GetLbColorScheme(TStyledColorStyle s, StyledColorScheme &o)
{
    switch (s) {
    case lcsGold: o = {0x00C0C0, 0x00FFFF, 0x008080, clNone, 0x00DFDF, false, bsModern, clBlack}; return true;
    case lcsChrome: o = {0xC0C0C0, 0xFFFFFF, 0x808080, clNone, clNone, false, bsModern, clBlack}; return true;
    case lcsBlue: o = {0xFF8000, 0xFFFF00, 0xFF0000, clNone, clNone, false, bsModern, clBlack}; return true;
    case lcsRed: o = {0x0000FF, 0xC0C0FF, 0x0000C0, clNone, clNone, false, bsModern, clBlack}; return true;
    case lcsUltraFlat1: o = {clBtnFace, 0xB59284, 0xB59284, 0xB59284, 0xDED3D6, true, bsNormal, clBlack}; return true;
    case lcsUltraFlat2: o = {clBtnFace, 0x000000, 0x000000, 0x24DABC, 0x8CF6E4, true, bsNormal, clBlack}; return true;
    case lcsUltraFlatXP: o = {0xD1D8DB, 0xB59284, 0xB59285, 0xB59285, 0xD2BDB6, true, bsNormal, clBlack}; return true;
    case lcsAqua: o = {0xECCE94, 0xFCE6D4, 0x000000, clNone, clNone, false, bsModern, clBlack}; return true;
    case lcsDefault: o = {clBtnFace, 0xFFFFFF, 0x808080, clNone, clNone, false, bsNormal, clBlack}; return true;
    case lcsQuicken: o = {0x603000, 0xC0C0C0, 0xC0C0C0, 0xAD6529, 0xCEAE9C, false, bsQuicken, 0xFFFFFF}; return true;
    // Leaves the output untouched, so the caller must test the result before using the scheme.
    default: return false;
    }
}

TColor StyledBlendHotColor(TColor base, TColor hot, int step)
{
    const QColor b = toQColor(base), h = toQColor(hot);
    // Weights in eighths: step 0 gives the base, step 8 the hot colour. A channel going from 200
    // to 100 is 175 at step 2. Steps outside 0 to 8 would run past both colours.
    auto mix = [&](int x, int y) { return int(std::lround(x * (1.0 - step / 8.0) + y * step / 8.0)); };
    return rgbValue(mix(b.red(), h.red()), mix(b.green(), h.green()), mix(b.blue(), h.blue()));
}

void StyledVerticalGradient(QPainter &p, TColor top, TColor bottom, int left, int t, int right, int b)
{
    const QColor c0 = toQColor(top), c1 = toQColor(bottom);
    const int span = b - t;
    if (span <= 0 || right <= left) return;
    // Rounded up so that neighbouring bands leave no gap. With a span of 62 the bands start every
    // 2 pixels but are 3 high, and each next band covers the overlap.
    const int bandHeight = span / 31 + 1;
    for (int i = 0; i < 32; ++i) {
        const int y = t + i * span / 31;
        const int h = qMin(bandHeight, b - y);
        // The last band starts exactly at b and is always dropped, so the final colour painted is
        // 30/31 of the way to the bottom colour.
        if (h <= 0) continue;
        auto ch = [&](int a, int z) { return int(std::lround(a + (z - a) * i / 31.0)); };
        p.fillRect(QRect(left, y, right - left, h),
                   QColor(ch(c0.red(), c1.red()), ch(c0.green(), c1.green()), ch(c0.blue(), c1.blue())));
    }
}

// The strip order is normal, disabled, down, hot. Hot is tested before down, so a pressed and hot
// button shows cell 3 of a four-cell strip, but cell 2 of a three-cell one. Strips too short for a
// state fall back to cell 0.
int GlyphCell(int n, bool enabled, bool hot, bool down)
{
    if (!enabled) return n > 1 ? 1 : 0;
    if (hot && n > 3) return 3;
    if (down && n > 2) return 2;
    return 0;
}

// Cuts characters off the end until the text fits, without an ellipsis; a very narrow width leaves
// an empty string. Wrapped text is returned whole, as it may grow downwards instead.
QString FittedCaption(const QString &caption, const QFont &font, int width, bool wordWrap)
{
    if (wordWrap) return caption;
    QFontMetrics fm(font);
    QString c = caption;
    while (!c.isEmpty() && fm.horizontalAdvance(c) > width) c.chop(1);
    return c;
}

static void line(QPainter &p, const QColor &c, int x1, int y1, int x2, int y2)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y1, x2, y2);
}

QImage PaintLbButton(const StyledButtonFace &f)
{
    const int w = f.width, h = f.height;
    // At least one pixel each way, because a painter cannot work on an empty image.
    QImage img(qMax(1, w), qMax(1, h), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool down = f.enabled && f.down;
    // Pressed content moves one pixel right and down. bsEncarta stays in place and turns its
    // caption bold instead.
    const int o = (down && f.style != bsEncarta) ? 1 : 0;

    TColor faceValue = f.color;
    if (f.enabled && f.hotTrackColor != clNone) faceValue = StyledBlendHotColor(f.color, f.hotTrackColor, f.fadeStep);
    // Comes after the hot blend, so the pressed colour replaces the tint instead of mixing with
    // it.
    if (down && f.colorWhenDown != clNone) faceValue = f.colorWhenDown;
    const QColor face = toQColor(faceValue), light = toQColor(f.lightColor), shadow = toQColor(f.shadowColor);
    const QColor dark = toQColor(cl3DDkShadow);

    if (f.style == bsShape) {
        // The key colour: left transparent in the image.
    } else if (!f.transparent) {
        // bsQuicken is missing from these branches because its rounded body is filled further
        // down.
        if (f.style == bsNormal || f.style == bsEncarta || f.style == bsOld) p.fillRect(0, 0, w, h, face);
        else if (f.style == bsModern) {
            // The light colour fades to the face colour over the top quarter, then back to light.
            // At height 23 the parts run from 2 to 5 and from 5 to 22. Below height 12 the first
            // part is empty when not pressed, and the gradient function skips it.
            StyledVerticalGradient(p, f.lightColor, fromQColor(face), 2, 2, w - 2, h / 4 + o);
            StyledVerticalGradient(p, fromQColor(face), f.lightColor, 2, h / 4 + o, w - 2, h - 1);
        }
    }
    // An enabled flat button has a border only while hot or pressed; a disabled flat one has none.
    const bool border = (f.enabled && (!f.flat || f.hot || down)) || (!f.enabled && !f.flat);
    if (border && (f.style == bsNormal || f.style == bsEncarta)) {
        // Swapping the two edge colours makes the same four lines look sunken. The bottom and
        // right lines come last and so own the two shared corners.
        const QColor tl = down ? shadow : light, br = down ? light : shadow;
        line(p, tl, 0, h - 1, 0, 0);
        line(p, tl, 0, 0, w - 1, 0);
        line(p, br, w - 1, 0, w - 1, h - 1);
        line(p, br, w - 1, h - 1, 0, h - 1);
    } else if (border && f.style == bsOld) {
        if (down) {
            line(p, shadow, 1, h - 3, 1, 1);
            line(p, shadow, 1, 1, w - 2, 1);
        } else {
            line(p, shadow, w - 2, 0, w - 2, h - 2);
            line(p, shadow, w - 2, h - 2, 0, h - 2);
        }
        const QColor tl = down ? dark : light, br = down ? light : dark;
        line(p, tl, 0, h - 1, 0, 0);
        line(p, tl, 0, 0, w - 1, 0);
        line(p, br, w - 1, 0, w - 1, h - 1);
        line(p, br, w - 1, h - 1, 0, h - 1);
    }
    // The frames of bsModern and bsQuicken do not depend on the border flag, so a flat button
    // keeps them.
    if (f.style == bsModern) {
        p.setBrush(Qt::NoBrush);
        p.setPen(down ? shadow : face);
        p.drawRect(1, 1, w - 3, h - 3);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(shadow);
        // The half-pixel offset puts the one-pixel pen on pixel centres, which keeps the straight
        // sides sharp under antialiasing.
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else if (f.style == bsQuicken) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(face);
        p.drawRoundedRect(QRectF(0, 1, w, h - 1), 2, 2);
        p.setRenderHint(QPainter::Antialiasing, false);
        line(p, shadow, 4, 0, w - 5, 0);
        line(p, shadow, 4, h - 1, w - 5, h - 1);
    }

    QFont font = f.font;
    // Must precede the fitting below, since bold text is wider and is measured with this font.
    if (f.style == bsEncarta && down) font.setBold(true);
    p.setFont(font);
    p.setPen(f.enabled ? f.fontColor : QColor(0x80, 0x80, 0x80));

    // Glyph cell.
    QPixmap cell;
    int cw = 0, chh = 0;
    if (!f.glyph.isNull() && f.numGlyphs > 0) {
        cw = f.glyph.width() / f.numGlyphs;
        chh = f.glyph.height();
        // With a 32 by 16 strip of two cells, a disabled button copies the 16 pixels starting at x
        // 16.
        cell = f.glyph.copy(GlyphCell(f.numGlyphs, f.enabled, f.hot, down) * cw, 0, cw, chh);
    }
    const bool sideLayout = f.layout == blGlyphLeft || f.layout == blGlyphRight;
    // The 12 is a margin of 4 at each side plus 4 between glyph and text; without a glyph beside
    // the text only the margins count. At width 100 a 16-pixel glyph leaves 72, no glyph 92.
    const int allowed = (sideLayout && !cell.isNull()) ? w - cw - 12 : w - 8;
    const QString caption = FittedCaption(f.caption, font, allowed, f.wordWrap);
    int hAlign = f.alignment & Qt::AlignHCenter ? Qt::AlignHCenter
                 : f.alignment & Qt::AlignRight ? Qt::AlignRight
                                                : Qt::AlignLeft;
    // Measured with the wrap and alignment flags used for drawing. The great height lets wrapped
    // text take as many lines as it needs; an empty caption measures 0 by 0.
    const QRect measured = caption.isEmpty() ? QRect()
                                             : QFontMetrics(font).boundingRect(QRect(0, 0, qMax(1, allowed), 10000),
                                                                               Qt::TextWordWrap | hAlign, caption);
    const int tw = measured.width(), th = measured.height();

    int tx = o + 4, ty = 0, gx = 0, gy = 0;
    QRect textRect;
    // Centred both ways whatever alignment and layout say.
    if (f.style == bsShape) {
        gx = (w - cw) / 2;
        gy = (h - chh) / 2;
        textRect = QRect(o, (h - th) / 2 + o, w - o, h - ((h - th) / 2 + o));
        hAlign = Qt::AlignHCenter;
    } else if (!sideLayout) {
        const int block = cell.isNull() ? th : th + chh + 4;
        const int J = (h - block) / 2;
        if (f.layout == blGlyphTop) {
            gy = J + o;
            ty = J + chh + o;
        } else {
            ty = J + o;
            gy = J + th + o;
        }
        if (cell.isNull()) ty = J + o;
        // With width 100, a 16-pixel glyph and no press offset, this gives 4 for left, 80 for
        // right and 42 for centre.
        gx = hAlign == Qt::AlignLeft ? o + 4 : hAlign == Qt::AlignRight ? w + o - cw - 4 : (w - cw) / 2 + o;
        textRect = QRect(tx, ty, allowed, th);
    } else {
        ty = (h - th) / 2 + o;
        gy = (h - chh) / 2 + o;
        // The room the text takes beside the glyph; without a caption the glyph is placed on its
        // own.
        const int gap = caption.isEmpty() ? 0 : tw + 4;
        if (f.layout == blGlyphRight) {
            gx = tx + gap;
            if (!f.wordWrap) {
                if (hAlign == Qt::AlignRight) gx = w + o - cw - 4;
                else if (hAlign == Qt::AlignHCenter) gx = (w - cw) / 2 + o + gap / 2;
            }
        } else {
            if (!cell.isNull()) {
                tx += cw + 4;
                gx = o + 4;
            }
            if (!f.wordWrap && !cell.isNull()) {
                // Moves the glyph left by half the text so both are centred as a pair. At width
                // 100 with glyph 16 and text 40, the gap is 44 and gx is 42 - 22 = 20. The text,
                // centred in the 72 pixels from x 24, starts at 40, four pixels after the glyph.
                if (hAlign == Qt::AlignRight) gx = w + o - cw - gap - 4;
                else if (hAlign == Qt::AlignHCenter) gx = (w - cw) / 2 + o - gap / 2;
            }
        }
        textRect = QRect(tx, ty, allowed, th);
    }
    if (!cell.isNull()) p.drawPixmap(gx, gy, cell);
    if (!caption.isEmpty()) p.drawText(textRect, Qt::TextWordWrap | hAlign | Qt::AlignTop, caption);
    if (f.hasDropDown) {
        // Fixed at the right edge and drawn last, so it lies over glyph and caption.
        QPixmap arrow(":/widgets/buttons/sbarrow.png");
        p.drawPixmap(w - 11, h / 2 - 1, arrow);
    }
    p.end();
    return img;
}

// Does not start the thread; the first Resume() does. The method is called by name, so it has to
// be a slot or invokable, and the name must stay valid as long as the thread.
TStyledButtonThread::TStyledButtonThread(QObject *target, const char *tickMethod)
    : m_target(target), m_method(tickMethod)
{
}

// Destroying a QThread that still runs aborts the program, so the loop is ended and joined first.
TStyledButtonThread::~TStyledButtonThread() { Shutdown(); }

void TStyledButtonThread::Suspend()
{
    QMutexLocker lock(&m_mutex);
    m_suspended = true;
}

void TStyledButtonThread::Resume()
{
    {
        QMutexLocker lock(&m_mutex);
        m_suspended = false;
        m_wake.wakeAll();
    }
    // The flag is already cleared by now, so a newly started loop does not go straight to waiting.
    if (!isRunning()) start();
}

bool TStyledButtonThread::Suspended() const
{
    QMutexLocker lock(&m_mutex);
    return m_suspended;
}

void TStyledButtonThread::Shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_suspended = false;
        m_wake.wakeAll();
    }
    // Waits outside the lock, because the loop needs the mutex to see the stop flag; holding it
    // here would deadlock. A second call, or one on a thread never started, returns at once.
    wait();
}

void TStyledButtonThread::run()
{
    for (;;) {
        {
            // Waiting gives the mutex up, so a suspended thread uses no processor time. The
            // condition is tested again after each wake-up, which also covers wake-ups without
            // cause.
            QMutexLocker lock(&m_mutex);
            while (m_suspended && !m_stop) m_wake.wait(&m_mutex);
            if (m_stop) return;
        }
        // Sleeps without the lock, so Suspend() and Resume() never wait for it, though Shutdown()
        // may take up to about one interval. Eight steps make a fade of roughly a quarter of a
        // second.
        QThread::msleep(30);
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop) return;
            // The state may have changed during the sleep; without this second look a tick would
            // follow a Suspend() that came in between.
            if (m_suspended) continue;
        }
        // Only a queued call: the tick runs on the button's own thread.
        QMetaObject::invokeMethod(m_target, m_method, Qt::QueuedConnection);
    }
}

} // namespace widgets
