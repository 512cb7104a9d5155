// The value of a report expression: integer, float, text, boolean or
// error (an error carries its message as text). Texts are cut to 255
// characters.
#pragma once
#include <QString>
#include <cstdint>

namespace rep {

enum class TRepEvResultKind : std::uint8_t { rkInteger = 0, rkFloat, rkString, rkBoolean, rkError };

struct TRepEvResultRec {
    TRepEvResultKind Kind = TRepEvResultKind::rkInteger;
    std::int32_t IntResult = 0;
    double FloatResult = 0;
    QString StrResult; // text, or the message of an error
    bool BoolResult = false;

    static TRepEvResultRec Integer(std::int32_t v);
    static TRepEvResultRec Float(double v);
    static TRepEvResultRec String(const QString &s);
    static TRepEvResultRec Boolean(bool b);
    static TRepEvResultRec Error(const QString &message);

    bool IsError() const { return Kind == TRepEvResultKind::rkError; }
    bool IsNumeric() const { return Kind == TRepEvResultKind::rkInteger || Kind == TRepEvResultKind::rkFloat; }
    double AsDouble() const { return Kind == TRepEvResultKind::rkInteger ? double(IntResult) : FloatResult; }
};

// The value as text: integers in decimal, floats in the fixed number
// format, texts as they are, booleans "True" or "False".
QString ResultToText(const TRepEvResultRec &r);
// Floats as text with up to 15 significant digits and "." as separator.
QString FloatToText(double v);

} // namespace rep
