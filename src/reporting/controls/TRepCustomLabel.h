// The text control base: lays its text out in lines that fit its width
// (or widens itself to the longest line), prints them in its band, asks
// the band for more height line by line, continues on the next page, and
// hands every printed line to an export filter. TRepLabel prints its
// Caption, TRepMemo its Lines.
#pragma once
#include "reporting/controls/TRepFont.h"
#include "reporting/controls/TRepPrintable.h"
#include <QStringList>
#include <functional>

namespace rep {

class TRepCustomLabel : public TRepPrintable {
public:
    TRepCustomLabel();

    TRepFont Font;
    bool AutoSize = true;
    bool AutoStretch = false;
    bool WordWrap = true;
    std::function<void(TRepCustomLabel *, QString &)> OnPrint;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &text);
    QString PrintCaption() const { return m_printCaption; }
    const QStringList &FormattedLines() const { return m_formatted; }
    QStringList Lines;

    virtual bool IsCaptionBased() const { return m_captionBased; }
    void LayoutLines();
    void PreparePrint(TRepPrinter *printer) override;
    void PrintAt(long double x, long double y) override;
    // Line height in screen pixels times lines (for band pre-calculation).
    long double NeededHeight() const override;

protected:
    void setPrintCaption(const QString &t)
    {
        m_printCaption = t;
        m_layoutDone = false;
    }
    void RenderLines(long double left, long double top, long double width, long double height, long double lineHeight,
                     bool expand);
    int measure(const QString &text) const;
    int lineHeightPixels() const;
    bool m_captionBased = true;

private:
    void layoutText(QString text);
    void placeWord(QString word, QString &newLine, bool &lineFinished);
    bool lineFits(long double &bottomLimit, long double y, long double lineHeight, bool expand, long double top,
                  long double height, long double left, long double width, long double &expansion, bool &requested);

    QString m_caption;
    QString m_printCaption;
    QStringList m_formatted;
    int m_currentLine = 0;
    bool m_layoutDone = false;
    bool m_updatingBounds = false;
};

class TRepLabel : public TRepCustomLabel {};

class TRepMemo : public TRepCustomLabel {
public:
    TRepMemo() { m_captionBased = false; }
    bool IsCaptionBased() const override { return false; }
    void SetLines(const QStringList &l) { Lines = l; }
    void PrintAt(long double x, long double y) override;
};

} // namespace rep
