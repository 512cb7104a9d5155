// Name validity and the placing of new NAME records among the workbook's names.
#include "spreadsheet/formula/DefinedNames.h"
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/formula/CellFormulas.h"
#include "spreadsheet/sheet/Cells.h"
#include "spreadsheet/XlsError.h"

namespace xls {

namespace {
bool forbidden(ushort c)
{
    return c <= 47 || (c >= 58 && c <= 62) || c == 64 || c == 91 || c == 93 || c == 123 || c == 125 || c == 126
           || (c >= 127 && c <= 191 && c != 181);
}
bool asciiLetter(ushort c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
} // namespace

bool IsValidRangeName(const QString &name, int &optionFlags)
{
    if (name.isEmpty() || name.size() > 254 || name == QLatin1String("R") || name == QLatin1String("r")) return false;
    if (name.size() == 1 && name[0].unicode() <= 12) {
        optionFlags |= 0x20;
        return true;
    }
    for (QChar c : name)
        if (forbidden(c.unicode())) return false;
    const ushort first = name[0].unicode();
    if (first < 65) return false;
    if (!asciiLetter(first) || name.size() == 1) return true;
    // Names that read as cell references (A1, AB12) are not names.
    if (asciiLetter(name[1].unicode())) return !(name.size() >= 3 && allDigits(name.mid(2)));
    return !allDigits(name.mid(1));
}

void AddDefinedName(TWorkbookGlobals &globals, const TDefinedNameDesc &desc)
{
    TDefinedNameDesc d = desc;
    const bool valid = IsValidRangeName(d.Name, d.OptionFlags);
    TBaseRecordList &names = globals.Names();
    const QString upper = UpperCaseWide(d.Name);
    qsizetype same = -1;
    for (qsizetype i = 0; i < names.Count() && same < 0; ++i) {
        const auto *n = dynamic_cast<const TNameRecord *>(names[i]);
        if (n && n->GetSheetIndex() == d.Sheet && UpperCaseWide(n->GetName()) == upper) same = i;
    }
    if (same < 0 && !valid) raise(msg::InvalidNamedRange, d.Name);
    static const TCells noCells(nullptr, nullptr);
    TSheetFormulaContext context(globals, noCells);
    RecordPtr record = CreateNameFromDescription(d, &context, &names);
    if (same >= 0) {
        names.Delete(same);
        names.Insert(same, std::move(record));
    } else {
        names.Add(std::move(record));
    }
}

} // namespace xls
