// Result values and their text.
#include "reporting/expr/TRepEvResult.h"
#include <cmath>

namespace rep {

namespace {
// Builds result values of each kind and turns them into text. The makers set Kind and the one
// field that belongs to it and leave the others at their defaults, so a reader must look at Kind
// first; texts and error messages pass through the cut here.
QString cut(const QString &s) { return s.size() > 255 ? s.left(255) : s; }
} // namespace

TRepEvResultRec TRepEvResultRec::Integer(std::int32_t v)
{
    TRepEvResultRec r;
    r.Kind = TRepEvResultKind::rkInteger;
    r.IntResult = v;
    return r;
}

TRepEvResultRec TRepEvResultRec::Float(double v)
{
    TRepEvResultRec r;
    r.Kind = TRepEvResultKind::rkFloat;
    r.FloatResult = v;
    return r;
}

TRepEvResultRec TRepEvResultRec::String(const QString &s)
{
    TRepEvResultRec r;
    r.Kind = TRepEvResultKind::rkString;
    r.StrResult = cut(s);
    return r;
}

TRepEvResultRec TRepEvResultRec::Boolean(bool b)
{
    TRepEvResultRec r;
    r.Kind = TRepEvResultKind::rkBoolean;
    r.BoolResult = b;
    return r;
}

TRepEvResultRec TRepEvResultRec::Error(const QString &message)
{
    TRepEvResultRec r;
    r.Kind = TRepEvResultKind::rkError;
    r.StrResult = cut(message);
    return r;
}

QString FloatToText(double v)
{
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". A whole number has no decimal
    // point, so 2.0 gives "2".
    QString s = QString::number(v, 'g', 15);
    int e = s.indexOf(QLatin1Char('e'));
    if (e < 0) return s;
    // 1e+20 -> 1E20, 1e-05 -> 1E-5
    QString mant = s.left(e);
    // The conversion to a number drops the plus sign and the leading zeros.
    int exp = s.mid(e + 1).toInt();
    return mant + QLatin1Char('E') + QString::number(exp);
}

QString ResultToText(const TRepEvResultRec &r)
{
    switch (r.Kind) {
    case TRepEvResultKind::rkInteger: return QString::number(r.IntResult);
    case TRepEvResultKind::rkFloat: return FloatToText(r.FloatResult);
    case TRepEvResultKind::rkBoolean: return r.BoolResult ? QStringLiteral("True") : QStringLiteral("False");
    // Strings and errors both end here, so an error shows as its message.
    default: return r.StrResult;
    }
}

} // namespace rep
