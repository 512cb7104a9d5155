// The adaptive splay-tree prefix code of coded pages: frequent byte values
// get short codes. One coder codes or decodes one page.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace rep {

class TRepCompress {
public:
    TRepCompress(); // the starting tree

    // Coding: bits go into the output buffer, least significant bit first.
    void EncodeByte(std::uint8_t value);
    // Writes a partly filled last byte.
    void Flush();
    const QByteArray &Output() const { return m_out; }

    // Decoding from a buffer; ERepError when the code runs past its end.
    void SetInput(const char *data, qint64 size);
    std::uint8_t DecodeByte();

    void BuildInitialTree();

private:
    void UpdateTree(int value);
    std::uint16_t m_left[256];
    std::uint16_t m_right[256];
    std::uint8_t m_up[513];
    // coding
    QByteArray m_out;
    int m_outBit = 0;
    std::uint8_t m_outByte = 0;
    // decoding
    const char *m_in = nullptr;
    qint64 m_inSize = 0, m_inPos = 0;
    int m_inBit = 7;
    std::uint8_t m_inByte = 0;
};

} // namespace rep
