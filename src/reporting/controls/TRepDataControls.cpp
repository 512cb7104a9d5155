// Data, expression and system-value text controls, and the float mask.
#include "reporting/controls/TRepDataControls.h"
#include "platform/Clock.h"
#include "platform/db/dataset/TDataSet.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepSubDetail.h"
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace rep {

namespace {

QString roundedDigits(long double v, int decimals)
{
    // Half away from zero, as the mask formatting does.
    long double scale = std::pow(10.0L, decimals);
    long double r = std::floor(std::fabs(v) * scale + 0.5L + 1e-9L) / scale;
    return QString::number(double(r), 'f', decimals);
}

// A report's date mask to Qt's: yyyy, mm (month), dd, hh, nn (minutes), ss.
QString dateMaskToQt(const QString &mask)
{
    QString out;
    for (int i = 0; i < mask.size();) {
        auto take = [&](const char *token, const char *qt) {
            int n = int(strlen(token));
            if (mask.mid(i, n).compare(QLatin1String(token), Qt::CaseInsensitive) == 0) {
                out += QLatin1String(qt);
                i += n;
                return true;
            }
            return false;
        };
        if (take("yyyy", "yyyy") || take("yy", "yy") || take("mm", "MM") || take("dd", "dd") || take("hh", "hh")
            || take("nn", "mm") || take("ss", "ss"))
            continue;
        out += mask[i++];
    }
    return out;
}

} // namespace

QString FormatFloatMask(const QString &mask, double value)
{
    if (mask.isEmpty()) return QString::number(value, 'g', 15);
    QStringList sections = mask.split(QLatin1Char(';'));
    QString m = sections[0];
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        m = sections[1];
        negativeSection = true;
    }
    int first = -1, last = -1;
    for (int i = 0; i < m.size(); ++i)
        if (m[i] == QLatin1Char('0') || m[i] == QLatin1Char('#') || m[i] == QLatin1Char('.')
            || m[i] == QLatin1Char(','))
            last = i, first = first < 0 ? i : first;
    if (first < 0) return m;
    const QString prefix = m.left(first), suffix = m.mid(last + 1), body = m.mid(first, last - first + 1);
    const int dot = int(body.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? body : body.left(dot), fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));
    const bool thousands = intPart.contains(QLatin1Char(','));
    QString digits = roundedDigits(value, maxFrac);
    if (sections.size() > 2 && !sections[2].isEmpty() && digits.toDouble() == 0) return sections[2];
    QString ip = digits.section(QLatin1Char('.'), 0, 0);
    QString fp = maxFrac > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    if (thousands)
        for (int i = int(ip.size()) - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char(','));
    QString out = ip;
    if (!fp.isEmpty()) out += QLatin1Char('.') + fp;
    const bool negative = value < 0 && !negativeSection && (digits.toDouble() != 0);
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

// ---- TRepDBText

void TRepDBText::PreparePrint(TRepPrinter *printer)
{
    TRepCustomLabel::PreparePrint(printer);
    m_fieldIndex = -1;
    m_memo = false;
    if (!DataSet) return;
    if (db::TField *f = DataSet->FindField(m_dataField)) {
        m_fieldIndex = f->Index();
        m_memo = f->Def().type == 'M';
        if (m_memo) setPrintCaption(QString());
    }
}

QString TRepDBText::ReadFieldText()
{
    if (m_fieldIndex < 0 || !DataSet || !DataSet->Active() || DataSet->IsEmpty()) return QString();
    try {
        db::TField &f = DataSet->Fields(m_fieldIndex);
        const db::FieldDef &d = f.Def();
        if (m_memo) {
            Lines = f.AsString().split(QLatin1Char('\n'));
            return QString();
        }
        if (Mask.isEmpty() || d.type == 'C') return f.AsString();
        if (d.type == 'N' || d.type == 'F' || d.type == 'I')
            return f.IsNull() ? QString() : FormatFloatMask(Mask, f.AsFloat());
        if (d.type == 'D') return f.IsNull() ? QString() : f.AsDateTime().toString(dateMaskToQt(Mask));
        return f.AsString();
    } catch (...) {
        return QString();
    }
}

void TRepDBText::PrintAt(long double x, long double y)
{
    if (!IsActive()) return;
    setPrintCaption(ReadFieldText());
    TRepCustomLabel::PrintAt(x, y);
}

long double TRepDBText::NeededHeight() const
{
    auto *self = const_cast<TRepDBText *>(this);
    self->setPrintCaption(self->ReadFieldText());
    return TRepCustomLabel::NeededHeight();
}

void TRepDBText::UnpreparePrint()
{
    m_fieldIndex = -1;
    TRepCustomLabel::UnpreparePrint();
    SetCaption(m_dataField.isEmpty() ? Name : m_dataField);
}

// ---- TRepExpr

TRepExpr::TRepExpr() { SetExpression(QString()); }

void TRepExpr::SetExpression(const QString &e)
{
    m_expression = e;
    SetCaption(e.isEmpty() ? QStringLiteral("(none)") : e);
}

void TRepExpr::PreparePrint(TRepPrinter *printer)
{
    TRepCustomLabel::PreparePrint(printer);
    TCustomReport *report = Report();
    m_evaluator.AttachDataSets(report ? report->RunDataSets() : nullptr);
    m_evaluator.Environment = report ? &report->Functions() : nullptr;
    m_evaluator.PrepareExpression(m_expression);
    if (auto *r = dynamic_cast<TCustomReport *>(Master)) r->AddNotifyTarget(this);
    else if (auto *sub = dynamic_cast<TRepSubDetail *>(Master)) sub->Controller().AddNotifyTarget(this);
    else if (!Master && report && m_evaluator.HasAggregates()) report->AddNotifyTarget(this);
    ResetValue();
}

void TRepExpr::HandleReportNotice(void *sender, int code)
{
    TRepCustomLabel::HandleReportNotice(sender, code);
    if (code == 0 && m_evaluator.Prepared()) m_evaluator.Accumulate();
}

void TRepExpr::PrintAt(long double x, long double y)
{
    if (!IsActive()) return;
    TRepEvResultRec v = m_evaluator.Result();
    QString text;
    switch (v.Kind) {
    case TRepEvResultKind::rkInteger:
        text = m_mask.isEmpty() ? QString::number(v.IntResult) : FormatFloatMask(m_mask, v.IntResult);
        break;
    case TRepEvResultKind::rkFloat:
        if (m_mask.contains(QLatin1String("%m"))) {
            QString s = m_mask;
            text = s.replace(QLatin1String("%m"), QString::number(v.FloatResult, 'f', 2));
        } else {
            text = m_mask.isEmpty() ? FloatToText(v.FloatResult) : FormatFloatMask(m_mask, v.FloatResult);
        }
        break;
    case TRepEvResultKind::rkString:
    case TRepEvResultKind::rkError: text = v.StrResult; break;
    case TRepEvResultKind::rkBoolean: text = v.BoolResult ? QStringLiteral("True") : QStringLiteral("False"); break;
    }
    setPrintCaption(text);
    TRepCustomLabel::PrintAt(x, y);
    if (ResetAfterPrint) ResetValue();
}

void TRepExpr::UnpreparePrint()
{
    m_evaluator.AttachDataSets(nullptr);
    m_evaluator.UnprepareExpression();
    TRepCustomLabel::UnpreparePrint();
    SetExpression(m_expression);
}

// ---- TRepSysData

void TRepSysData::showDesignCaption()
{
    static const char *kinds[] = {"Time", "Date", "Date/Time", "Page#", "Report title", "Detail count", "Detail no"};
    SetCaption(m_text + QLatin1Char('(') + QLatin1String(kinds[int(m_data)]) + QLatin1Char(')'));
}

void TRepSysData::PrintAt(long double x, long double y)
{
    if (!IsActive()) return;
    TCustomReport *r = Report();
    QString value;
    bool set = true;
    const QDateTime now = platform::Clock::current();
    switch (m_data) {
    case TRepSysDataType::rpsTime: value = now.time().toString(QStringLiteral("hh:mm")); break;
    case TRepSysDataType::rpsDate: value = now.date().toString(QStringLiteral("dd.MM.yyyy")); break;
    case TRepSysDataType::rpsDateTime: value = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); break;
    case TRepSysDataType::rpsPageNumber: value = QString::number(r ? r->PageCount() : 0); break;
    case TRepSysDataType::rpsReportTitle: value = r ? r->ReportTitle : QString(); break;
    case TRepSysDataType::rpsDetailCount:
        set = dynamic_cast<TReport *>(r) != nullptr;
        if (set) value = QString::number(r->GetDetailCount());
        break;
    case TRepSysDataType::rpsDetailNo:
        set = dynamic_cast<TReport *>(r) != nullptr;
        if (set) value = QString::number(r->GetDetailNumber());
        break;
    }
    if (set) SetCaption(m_text + value);
    TRepCustomLabel::PrintAt(x, y);
}

} // namespace rep
