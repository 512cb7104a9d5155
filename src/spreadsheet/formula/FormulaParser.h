// Formula text in English notation to a BIFF8 token array: a recursive
// descent parser with one function per precedence level.
#pragma once
#include <QByteArray>
#include <QString>

namespace xls {

class TBaseRecordList;
class TFormulaContext;

// Token classes a formula result or an argument is given.
enum TTokenClass { ValueClass = 0, RefClass = 1, ArrayClass = 2 };

class TParseString {
public:
    TParseString(const QString &formula, int resultClass, TFormulaContext *context, const TBaseRecordList *names);
    // Defined names: references typed without a sheet may be made absolute
    // 3-D references on the default sheet (0-based).
    static TParseString CreateForName(const QString &formula, int resultClass, int defaultSheet, bool force3D,
                                      TFormulaContext *context, const TBaseRecordList *names);

    void Parse();
    // Length word + tokens + extra data.
    qint64 TokenDataSize() const { return m_tokens.size() + m_extra.size() + 2; }
    void CopyTokens(QByteArray &buffer, qint64 offset) const;
    void CopyTokensNoLength(QByteArray &buffer, qint64 offset) const;
    const QByteArray &Tokens() const { return m_tokens; }

private:
    struct TWs {
        int Count = 0, Kind = 0;
    };
    struct TCellRef {
        int Row = 0, Col = 0;
        bool RowRel = true, ColRel = true;
    };

    QChar cur() const;
    bool atEnd() const { return m_pos >= m_text.size(); }
    void advance();
    TWs skipBlanks();
    void emitWs(const TWs &w);
    void emitOperand(const QByteArray &token, const TWs &w);
    void emitOperator(quint8 token, const TWs &w);
    void setLastClass(int cls);
    bool inFunctionArgs() const { return m_brackets.endsWith(QLatin1Char('1')); }

    void comparison();
    void binaryLevel(void (TParseString::*next)(), quint8 (*match)(QChar));
    void concatenation();
    void addition();
    void multiplication();
    void power();
    void percent();
    void signs();
    void rangeUnion();
    void term();
    void number(const TWs &w);
    void parentheses(const TWs &w);
    void string(const TWs &w);
    void errorConstant(const TWs &w);
    bool readCellRef(TCellRef &r);
    bool cellReference(const TWs &w);
    void identifier(const TWs &w);
    void quotedSheet(const TWs &w);
    void sheetReference(const QString &sheets, const TWs &w);
    void function(const QString &name, const TWs &w);
    QByteArray refToken(quint8 id, int externSheet, const TCellRef &a, const TCellRef *b) const;

    [[noreturn]] void unexpectedChar() const;

    QString m_text;
    qsizetype m_pos = 0;
    QByteArray m_tokens, m_extra;
    qsizetype m_last = -1;
    int m_resultClass;
    TFormulaContext *m_context;
    const TBaseRecordList *m_names;
    int m_defaultSheet = 0;
    bool m_force3D = false;
    QString m_brackets;
};

} // namespace xls
