// The ASCII85 encoder: groups of four bytes as five base-85 digits, "z"
// for a whole zero group, a line break after every 200 or so characters.
#include "reporting/export/Ascii85Encoder.h"

namespace rep {

void Ascii85EncodeStream(const QByteArray &source, QByteArray &target)
{
    target.clear();
    target.reserve(source.size() * 5 / 4 + source.size() / 160 * 2 + 8);
    const auto *in = reinterpret_cast<const unsigned char *>(source.constData());
    qsizetype pos = 0, size = source.size();
    int line = 0;
    while (pos < size) {
        int n = int(std::min<qsizetype>(4, size - pos));
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | (i < n ? in[pos + i] : 0);
        pos += n;
        char digits[5];
        for (int i = 4; i >= 0; --i) {
            digits[i] = char(value % 85 + 33);
            value /= 85;
        }
        if (n == 4) {
            bool zero = true;
            for (char d : digits) zero = zero && d == '!';
            if (zero) target.append('z');
            else target.append(digits, 5);
        } else {
            target.append(digits, n + 1);
        }
        line += n + 1;
        if (line > 200) {
            target.append("\r\n");
            line = 0;
        }
    }
    target.append("~>");
}

QByteArray StreamToText(QIODevice &stream)
{
    stream.seek(0);
    return stream.readAll();
}

} // namespace rep
