// Parsing level by level into prefix order, and evaluation of the queue.
#include "reporting/expr/TRepEvaluator.h"
#include "reporting/expr/RepDataSource.h"
#include "reporting/expr/TRepEvEnvironment.h"
#include "reporting/expr/TRepFunctionLibrary.h"
#include "reporting/page/RepError.h"
#include <QRegularExpression>

namespace rep {

namespace {
// Parses expression text into a queue of elements in prefix order and evaluates it from there. The
// levels run from comparison through sum and product to operand; each splits at the first operator
// it finds, queues it and parses both sides, or hands the whole text to the next level. Bad text
// becomes an error element in the queue. Names are sought among the library functions, the dataset
// fields, the own environment and then the global one. PrepareExpression must come before
// GetResult, where the first element pulls its operands from the queue.
struct Split {
    int at = -1;  // index of the operator
    int skip = 0; // characters of the operator
    TRepEvOpCode op = TRepEvOpCode::ocAdd;
};

// Finds the first operator of a level at depth 0, outside quoted text and
// brackets, never at the first character, never looking at the last.
template <typename Match>
Split scan(const QString &s, Match match)
{
    bool quoted = false, bracket = false;
    int depth = 0;
    // Stopping one short of the end lets a match read s[i + 1] without a check.
    for (int i = 0; i + 1 < s.size(); ++i) {
        QChar c = s[i];
        // Inside square brackets a quote is an ordinary character of the name.
        if (c == QLatin1Char('\'') && !bracket) {
            quoted = !quoted;
        } else if (!quoted && !bracket && c == QLatin1Char('(')) {
            // An unclosed parenthesis keeps the depth above 0, so nothing after it splits: "(a+b"
            // reaches ParseOperand whole and is reported there as missing its end.
            ++depth;
        } else if (!quoted && !bracket && c == QLatin1Char(')')) {
            --depth;
        } else if (!quoted && !bracket && c == QLatin1Char('[')) {
            bracket = true;
        } else if (!quoted && c == QLatin1Char(']')) {
            bracket = false;
        } else if (i > 0 && depth == 0 && !quoted && !bracket) {
            // Skipping the first character leaves a leading sign to ParseOperand: "-5+3" splits at
            // the plus, not at the minus.
            Split sp;
            if (match(s, i, sp)) {
                sp.at = i;
                return sp;
            }
        }
    }
    return {};
}

bool wordAt(const QString &s, int i, const char *word)
{
    // The blanks on both sides keep "or" inside a longer word from matching. Near the end of the
    // text mid returns fewer characters, and the comparison fails.
    QString w = QLatin1Char(' ') + QLatin1String(word) + QLatin1Char(' ');
    return s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}
} // namespace

QString StripBlanks(const QString &text)
{
    if (text.isEmpty()) return text;
    int a = 0, b = int(text.size()) - 1;
    while (a <= b && text[a] == QLatin1Char(' ')) ++a;
    while (b >= a && text[b] == QLatin1Char(' ')) --b;
    // Text of blanks only shrinks to one blank, so it stays distinct from empty text. ParseOperand
    // reports it as an error.
    if (a > b) return QStringLiteral(" ");
    return text.mid(a, b - a + 1);
}

// Exchanges two operators outside quotes and parentheses. The parser groups to the right, so what
// follows a minus or a division needs its operators inverted to keep the value of left-to-right
// reading.
QString SwapOperators(const QString &text, QChar a, QChar b)
{
    QString s = text;
    bool quoted = false;
    int depth = 0;
    for (QChar &c : s) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        else if (!quoted && c == QLatin1Char('(')) ++depth;
        else if (!quoted && c == QLatin1Char(')')) --depth;
        else if (!quoted && depth == 0) {
            if (c == a) c = b;
            else if (c == b) c = a;
        }
    }
    return s;
}

// Finds the first comma that is not quoted or nested, or -1: "f(1,2),3" gives 6, as the comma at 3
// lies at depth 1.
int FindArgumentSeparator(const QString &text)
{
    bool quoted = false;
    int depth = 0;
    for (int i = 0; i + 1 < text.size(); ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        else if (!quoted && c == QLatin1Char('(')) ++depth;
        else if (!quoted && c == QLatin1Char(')')) --depth;
        else if (!quoted && depth == 0 && c == QLatin1Char(',')) return i;
    }
    return -1;
}

TRepEvaluator::TRepEvaluator() = default;

TRepEvaluator::~TRepEvaluator()
{
    // Gives back the use of the global environment that PrepareExpression took.
    if (m_prepared) UnprepareExpression();
}

void TRepEvaluator::AttachDataSets(RepDataSourceList *list)
{
    // An own list is freed once another one is attached. ResolveName searches the list during
    // parsing, so attach it before PrepareExpression.
    if (m_ownDataSets && m_ownDataSets.get() != list) m_ownDataSets.reset();
    m_dataSets = list;
}

RepDataSourceList &TRepEvaluator::EnsureDataSets()
{
    if (!m_dataSets) {
        m_ownDataSets = std::make_unique<RepDataSourceList>();
        m_dataSets = m_ownDataSets.get();
    }
    return *m_dataSets;
}

void TRepEvaluator::enqueueError(const QString &message)
{
    // The error stands where the operand would, so an operator before it still finds its operands
    // in place.
    m_queue->Enqueue(std::make_unique<TRepEvElementError>(message));
}

void TRepEvaluator::PrepareExpression(const QString &text)
{
    // Preparing again first gives up the old queue and its use of the global environment, so uses
    // and releases stay paired.
    if (m_prepared) UnprepareExpression();
    GetGlobalEnvironment().PrepareFunctions();
    m_queue = std::make_unique<TRepFiFo>();
    // Empty text becomes a literal of one blank, so its value is text and not an error.
    ParseComparison(text.isEmpty() ? QStringLiteral("' '") : text);
    m_prepared = true;
}

void TRepEvaluator::UnprepareExpression()
{
    m_queue.reset();
    // The test makes a second call harmless to the global count.
    if (m_prepared) GetGlobalEnvironment().UnprepareFunctions();
    m_prepared = false;
}

void TRepEvaluator::ParseComparison(const QString &text)
{
    Split sp = scan(text, [](const QString &s, int i, Split &out) {
        QChar c = s[i], n = s[i + 1];
        if (c == QLatin1Char('<')) {
            // The two-character operators are tested first; otherwise "<=5" would split at "<" and
            // leave "=5" as the right side.
            if (n == QLatin1Char('>')) {
                out.op = TRepEvOpCode::ocNotEqual;
                out.skip = 2;
            } else if (n == QLatin1Char('=')) {
                out.op = TRepEvOpCode::ocLessEqual;
                out.skip = 2;
            } else {
                out.op = TRepEvOpCode::ocLess;
                out.skip = 1;
            }
            return true;
        }
        if (c == QLatin1Char('>')) {
            if (n == QLatin1Char('=')) {
                out.op = TRepEvOpCode::ocGreaterEqual;
                out.skip = 2;
            } else {
                out.op = TRepEvOpCode::ocGreater;
                out.skip = 1;
            }
            return true;
        }
        if (c == QLatin1Char('=')) {
            out.op = TRepEvOpCode::ocEqual;
            out.skip = 1;
            return true;
        }
        return false;
    });
    if (sp.at < 0) {
        ParseSum(text);
        return;
    }
    // The operator goes in before its operands: "1+2*3<10" is queued as less, add, 1, multiply, 2,
    // 3, 10.
    m_queue->Enqueue(std::make_unique<TRepEvElementOperator>(sp.op));
    ParseSum(text.left(sp.at));
    // The right side starts at ParseSum, so a level holds one comparison; a further one needs
    // parentheses, as in "(a=b)=c".
    ParseSum(text.mid(sp.at + sp.skip));
}

void TRepEvaluator::ParseSum(const QString &text)
{
    Split sp = scan(text, [](const QString &s, int i, Split &out) {
        QChar c = s[i];
        if (c == QLatin1Char('+')) {
            out.op = TRepEvOpCode::ocAdd;
            out.skip = 1;
            return true;
        }
        if (c == QLatin1Char('-')) {
            out.op = TRepEvOpCode::ocSubtract;
            out.skip = 1;
            return true;
        }
        // OR ranks with plus and minus, and AND with multiplication, so both bind tighter than
        // comparisons. Conditions need parentheses: "(a=1) or (b=2)".
        if (c == QLatin1Char(' ') && wordAt(s, i, "or")) {
            out.op = TRepEvOpCode::ocOr;
            out.skip = 3; // the blank and the word; the blank after stays
            return true;
        }
        return false;
    });
    if (sp.at < 0) {
        ParseProduct(text);
        return;
    }
    m_queue->Enqueue(std::make_unique<TRepEvElementOperator>(sp.op));
    ParseProduct(sp.op == TRepEvOpCode::ocOr ? text.left(sp.at + 1) : text.left(sp.at));
    QString right = text.mid(sp.at + sp.skip);
    // The rest is parsed as one right operand, so its signs are inverted: 10-3-2 becomes 10-(3+2)
    // = 5, and 10-3+2 becomes 10-(3-2) = 9.
    if (sp.op == TRepEvOpCode::ocSubtract) right = SwapOperators(right, QLatin1Char('+'), QLatin1Char('-'));
    ParseSum(right);
}

void TRepEvaluator::ParseProduct(const QString &text)
{
    Split sp = scan(text, [](const QString &s, int i, Split &out) {
        QChar c = s[i];
        if (c == QLatin1Char('*')) {
            out.op = TRepEvOpCode::ocMultiply;
            out.skip = 1;
            return true;
        }
        if (c == QLatin1Char('/')) {
            out.op = TRepEvOpCode::ocDivide;
            out.skip = 1;
            return true;
        }
        if (c == QLatin1Char(' ') && wordAt(s, i, "and")) {
            out.op = TRepEvOpCode::ocAnd;
            out.skip = 4;
            return true;
        }
        return false;
    });
    if (sp.at < 0) {
        ParseOperand(text);
        return;
    }
    m_queue->Enqueue(std::make_unique<TRepEvElementOperator>(sp.op));
    ParseOperand(sp.op == TRepEvOpCode::ocAnd ? text.left(sp.at + 1) : text.left(sp.at));
    QString right = text.mid(sp.at + sp.skip);
    // The same inversion for division: 24/4/2 becomes 24/(4*2) = 3.
    if (sp.op == TRepEvOpCode::ocDivide) right = SwapOperators(right, QLatin1Char('*'), QLatin1Char('/'));
    ParseProduct(right);
}

void TRepEvaluator::ParseOperand(const QString &raw)
{
    const QString s = StripBlanks(raw);
    if (s.left(3).compare(QLatin1String("not"), Qt::CaseInsensitive) == 0) {
        m_queue->Enqueue(std::make_unique<TRepEvElementNot>());
        ParseSum(s.mid(3));
        return;
    }
    // Empty text gives a null character, which matches no case below and ends in the general
    // error.
    const QChar first = s.isEmpty() ? QChar() : s[0];
    const QChar last = s.isEmpty() ? QChar() : s[s.size() - 1];
    if (first == QLatin1Char('\'')) {
        if (last == QLatin1Char('\''))
            m_queue->Enqueue(std::make_unique<TRepEvElementString>(s.size() >= 2 ? s.mid(1, s.size() - 2) : QString()));
        else enqueueError(QStringLiteral("Missing %1").arg(QLatin1Char('\'')));
    } else if (first == QLatin1Char('(')) {
        // The inside starts again at the loosest level, so it may hold a comparison.
        if (last == QLatin1Char(')') && s.size() >= 2) ParseComparison(s.mid(1, s.size() - 2));
        else enqueueError(QStringLiteral("Missing %1").arg(QLatin1Char(')')));
    } else if (first == QLatin1Char('+')) {
        ParseOperand(s.mid(1));
    } else if (first == QLatin1Char('-')) {
        // A leading minus becomes a subtraction from 0: "-5" is queued as subtract, 0, 5.
        ParseSum(QStringLiteral("0-") + s.mid(1));
    } else if (first.isDigit() && first.unicode() < 128) {
        ParseNumber(s);
    } else if ((first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
               || (first >= QLatin1Char('a') && first <= QLatin1Char('z'))) {
        ParseCall(s);
    } else if (first == QLatin1Char('[')) {
        // A bracketed name goes straight to ResolveName. It may therefore hold blanks or operator
        // characters, and it reaches a field even when a library function has the same name.
        if (last == QLatin1Char(']') && s.size() >= 2) ResolveName(s.mid(1, s.size() - 2));
        else enqueueError(QStringLiteral("Missing %1").arg(QLatin1Char(']')));
    } else {
        enqueueError(QStringLiteral("Error in expression : %1").arg(s));
    }
}

void TRepEvaluator::ParseNumber(const QString &text)
{
    const QString s = text.left(255);
    int i = 0;
    while (i < s.size() && s[i].isDigit()) ++i;
    bool isFloat = false;
    static const QString numberChars = QStringLiteral("+-.0123456789Ee");
    // A character from this set after the leading digits marks a float; whether the whole has a
    // valid form is tested further down.
    while (i < s.size() && numberChars.contains(s[i])) {
        isFloat = true;
        ++i;
    }
    auto illegal = [&](const QString &what) {
        enqueueError(QStringLiteral("Illegal character in numeric contant \"%1\"").arg(what));
    };
    if (i < s.size()) {
        // The message names the text from the first bad character on: "12abc" reports "abc".
        illegal(s.mid(i));
        return;
    }
    // Digits too large for an integer fall through to the float branch: 2147483647 stays an
    // integer, 3000000000 becomes a float.
    if (!isFloat) {
        bool ok = false;
        int v = s.toInt(&ok);
        if (ok) {
            m_queue->Enqueue(std::make_unique<TRepEvElementConstant>(TRepEvResultRec::Integer(v)));
            return;
        }
    }
    static const QRegularExpression floatForm(QStringLiteral("^\\d+(\\.\\d*)?([eE][+-]?\\d+)?$"));
    bool ok = false;
    double v = floatForm.match(s).hasMatch() ? s.toDouble(&ok) : 0.0;
    if (!ok) {
        illegal(s);
        return;
    }
    m_queue->Enqueue(std::make_unique<TRepEvElementConstant>(TRepEvResultRec::Float(v)));
}

void TRepEvaluator::ParseCall(const QString &s)
{
    // "F(1,2)" splits into the name "F" and the arguments "1,2"; text without a parenthesis goes
    // on as a name without arguments.
    int open = int(s.indexOf(QLatin1Char('(')));
    if (open < 0) ParseFunction(s, QString());
    else if (s.endsWith(QLatin1Char(')'))) ParseFunction(s.left(open), s.mid(open + 1, s.size() - open - 2));
    else ParseFunction(QString(), QString());
}

void TRepEvaluator::ParseFunction(const QString &name, const QString &args)
{
    const QString upper = name.toUpper();
    std::unique_ptr<TRepEvElement> e = ReportFunctionLibrary().CreateFunctionElement(upper);
    if (dynamic_cast<TRepEvElementError *>(e.get())) {
        // Only a function can take arguments, so with arguments the library's error stands.
        // Without them the name may still be a field or an environment entry.
        if (!args.isEmpty()) m_queue->Enqueue(std::move(e));
        else ResolveName(upper);
        return;
    }
    m_queue->Enqueue(std::move(e));
    QString rest = args;
    for (int sep = FindArgumentSeparator(rest); sep >= 0; sep = FindArgumentSeparator(rest)) {
        QString piece = rest.left(sep);
        // An empty argument, as in "1,,2", gets an error element, so the arguments after it keep
        // their positions.
        if (piece.isEmpty()) enqueueError(QStringLiteral("Error in expression : %1").arg(QString()));
        else ParseComparison(piece);
        rest = rest.mid(sep + 1);
    }
    if (!rest.isEmpty()) ParseComparison(rest);
    // The end element is queued even without arguments, because nothing else in the queue tells
    // how many there are.
    m_queue->Enqueue(std::make_unique<TRepEvElementArgumentEnd>());
}

void TRepEvaluator::ResolveName(const QString &name)
{
    if (!m_dataSets) {
        ResolveInEnvironment(name);
        return;
    }
    int dot = int(name.indexOf(QLatin1Char('.')));
    // "Orders.Amount" searches dataset ORDERS for field AMOUNT. Without a dot, the first dataset
    // in list order that has the field wins.
    QString dsName = dot < 0 ? QString() : name.left(dot).toUpper();
    QString field = (dot < 0 ? name : name.mid(dot + 1)).toUpper();
    for (RepDataSource *ds : *m_dataSets) {
        if (!ds) continue;
        if (!dsName.isEmpty() && ds->Name().compare(dsName, Qt::CaseInsensitive) != 0) continue;
        int idx = ds->FieldIndex(field);
        if (idx >= 0) {
            m_queue->Enqueue(std::make_unique<TRepEvElementDataField>(ds, idx));
            return;
        }
        if (!dsName.isEmpty()) break; // only the first dataset of that name is searched
    }
    // Datasets come first, so a field hides an environment entry of the same name. The full name
    // is passed on, with its dot.
    ResolveInEnvironment(name);
}

void TRepEvaluator::ResolveInEnvironment(const QString &name)
{
    if (Environment) {
        std::unique_ptr<TRepEvElement> e = Environment->CreateElement(name);
        // An entry here hides a global one of the same name. The error for an unknown name is
        // dropped, and if the global environment does not know it either, its error goes into the
        // queue.
        if (!dynamic_cast<TRepEvElementError *>(e.get())) {
            m_queue->Enqueue(std::move(e));
            return;
        }
    }
    m_queue->Enqueue(GetGlobalEnvironment().CreateElement(name));
}

void TRepEvaluator::GetResult(TRepEvResultRec &result)
{
    if (!m_prepared) throw ERepError(QStringLiteral("Evaluator not prepared"));
    // The read position lives in the queue, so each evaluation starts from the front. A second
    // evaluation begun inside this one would move it; the recursion test in TRepEvEmbeddedFunction
    // prevents that for entries.
    m_queue->Rewind();
    TRepEvElement *first = m_queue->Dequeue();
    if (!first) {
        result = TRepEvResultRec::Error(QStringLiteral("Empty expression"));
        return;
    }
    first->YieldValue(*m_queue, result);
}

void TRepEvaluator::Accumulate()
{
    // Unlike GetResult, this does nothing when unprepared instead of raising.
    if (!m_prepared) return;
    // A normal evaluation runs with the flag set and its value is discarded; only what the
    // elements keep remains. The flag ends false even if SetAggregating had turned it on.
    m_queue->Aggregate = true;
    TRepEvResultRec r;
    GetResult(r);
    m_queue->Aggregate = false;
}

void TRepEvaluator::ResetElements()
{
    if (!m_queue) return;
    // The elements stay in the queue and keep their order; only their state is reset, so no new
    // parsing is needed.
    for (const auto &e : m_queue->Items()) e->ResetState();
}

bool TRepEvaluator::HasAggregates() const
{
    if (!m_queue) return false;
    for (const auto &e : m_queue->Items())
        if (e->IsAggregate) return true;
    return false;
}

void TRepEvaluator::SetAggregating(bool on)
{
    if (m_queue) m_queue->Aggregate = on;
}

void TRepEvaluator::EvaluateOnce(const QString &text, TRepEvResultRec &result)
{
    // This replaces an expression prepared earlier, and the evaluator is unprepared afterwards.
    PrepareExpression(text);
    GetResult(result);
    UnprepareExpression();
}

} // namespace rep
