// Shared code of the styled buttons: styles, colour schemes, the painting of
// one button face, the hot-colour blend and the fade thread.
#pragma once
#include "widgets/Colors.h"
#include <QFont>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

namespace widgets {

enum TStyledColorStyle {
    lcsCustom,
    lcsGold,
    lcsChrome,
    lcsBlue,
    lcsRed,
    lcsUltraFlat1,
    lcsUltraFlat2,
    lcsUltraFlatXP,
    lcsAqua,
    lcsDefault,
    lcsQuicken
};
enum TStyledButtonStyle { bsNormal, bsEncarta, bsModern, bsOld, bsShape, bsQuicken };
enum TStyledButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TStyledButtonKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

struct StyledColorScheme {
    TColor color, lightColor, shadowColor, colorWhenDown, hotTrackColor;
    bool flat;
    TStyledButtonStyle style;
    TColor fontColor;
};
// The values a colour scheme sets (lcsCustom has none: returns false).
bool GetLbColorScheme(TStyledColorStyle scheme, StyledColorScheme &out);

// Each channel base * (1 - step/8) + hot * step/8, rounded.
TColor StyledBlendHotColor(TColor base, TColor hot, int step);

// 32 horizontal bands from the top colour to the bottom colour.
void StyledVerticalGradient(QPainter &p, TColor top, TColor bottom, int left, int t, int right, int b);

// Everything the face of one button depends on.
struct StyledButtonFace {
    int width = 100, height = 23;
    int fadeStep = 0;
    int numGlyphs = 0;
    QPixmap glyph;
    bool down = false, hot = false, transparent = false, enabled = true, flat = false;
    bool wordWrap = false, hasDropDown = false;
    TStyledButtonStyle style = bsNormal;
    TColor color = clWindow, colorWhenDown = clNone, hotTrackColor = clNone;
    TColor lightColor = clWhite, shadowColor = clBlack;
    QFont font;
    QColor fontColor = Qt::black;
    TStyledButtonLayout layout = blGlyphLeft;
    QString caption;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Paints one button image (transparent where the key colour $FF00FF was
// filled for the shaped styles).
QImage PaintLbButton(const StyledButtonFace &face);
// The glyph cell drawn for a state: 0 normal, 1 disabled, 2 down, 3 hot.
int GlyphCell(int numGlyphs, bool enabled, bool hot, bool down);
// The caption as drawn: cut from the end until it fits, unless wrapped.
QString FittedCaption(const QString &caption, const QFont &font, int width, bool wordWrap);

// The fade thread: sleeps 30 ms, then hands a tick to the button on the
// user-interface thread; it never touches the button itself.
class TStyledButtonThread : public QThread {
    Q_OBJECT
public:
    TStyledButtonThread(QObject *target, const char *tickMethod);
    ~TStyledButtonThread() override;
    void Suspend();
    void Resume();
    bool Suspended() const;
    // Resume when suspended, ask to stop, wait.
    void Shutdown();

protected:
    void run() override;

private:
    QObject *m_target;
    const char *m_method;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_suspended = true;
    bool m_stop = false;
};

} // namespace widgets
