// The receipt form ChitL laid out from its tables.
#include "collections/print/ReceiptForm.h"
#include "collections/print/FormPreview.h"
#include "platform/Resources.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/FontMetrics.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"

namespace collections {

namespace {

// Lays the receipt out on a single title band from two tables of items measured in mm: labels
// whose texts come from ReceiptLabels by name, and fixed texts. Each table is built on first use
// and then shared read-only. BuildReceiptForm adds the frames, the fixed texts, the filled labels
// and the coat of arms, in that order, and hands the finished report to its caller, who owns it.
// Frames, captions and figures of the table of sums take their places from the same column
// constants, so a column moves as a whole when its constant changes.
constexpr int B = canvas::Bold;
constexpr int I = canvas::Italic;
// Alignment codes for ReceiptFormItem::align; place() tests for R and C and treats any other value
// as left.
constexpr int L = 0, R = 1, C = 2;

// Columns of the table of sums (mm).
constexpr double ColName = 10, ColCode = 80, ColCur = 108, ColRes = 126, ColDob = 144, ColBon = 162, ColTot = 180,
                 ColEnd = 200;
// TotalTop comes to 64 + 9 * 5 + 1 = 110 mm: the nine lines end at 109 and the extra millimetre
// holds the rule drawn at 109.5. The 9 has to agree with the loops in makeLabels and with the nine
// lines FillReceiptLabels fills.
constexpr double LinesTop = 64, LineHeight = 5, TotalTop = LinesTop + 9 * LineHeight + 1;

QVector<ReceiptFormItem> makeLabels()
{
    // ReceiptFormItem holds a bare char pointer, so these byte arrays must live as long as the
    // table that points into them.
    static QVector<QByteArray> names; // keeps the generated names alive
    QVector<ReceiptFormItem> l = {
        {"JudC1", 10, 4, 80, 4.5, 9, 0, L},
        {"LocC1", 10, 9, 80, 4.5, 9, B, L},
        {"CUIC1", 10, 14, 80, 4.5, 8, 0, L},
        {"LocCL1", 10, 19, 80, 4.5, 9, B, L},
        {"SeriaC1", 137, 4, 21, 5, 10, B, L},
        {"NrC1", 166, 4, 30, 5, 10, B, L},
        {"TipF1", 12, 34, 10, 5, 10, B, L},
        {"ROLC1", 24, 34, 48, 5, 11, B, L},
        {"CNPC1", 45, 40, 29, 4, 8, 0, L},
        {"CUI1", 45, 46, 29, 4, 8, 0, L},
        {"NumeT1", 107, 34, 92, 4.5, 9, B, L},
        {"AdresaT1", 107, 39, 92, 4.5, 8, 0, L},
        {"Platitor1", 107, 45, 92, 4.5, 9, B, L},
        {"DataInc1", 42, TotalTop + 17, 30, 5, 10, B, L},
        {"Leg1", 70, TotalTop + 27, 28, 4, 8, 0, L},
        {"INCA1", 100, TotalTop + 27, 58, 4, 8, B, L},
        {"RepLabel12", 10, TotalTop + 7, 190, 4, 7, I, L},
    };
    if (names.isEmpty())
        for (int k = 1; k <= 9; ++k)
            for (const char *p : {"I1", "C1", "CUR1", "RES1", "DOB1", "BON1", "TOT1"})
                names.append(QByteArray(p) + QByteArray::number(k));
    int n = 0;
    for (int k = 1; k <= 9; ++k) {
        const double y = LinesTop + (k - 1) * LineHeight;
        // Inset by 1 mm on both sides: the text runs from 11 to 79 mm, between the frame at 10 and
        // the rule at 80.
        l.append({names[n++].constData(), ColName + 1, y, ColCode - ColName - 2, LineHeight, 7, 0, L});
        l.append({names[n++].constData(), ColCode, y, ColCur - ColCode, LineHeight, 7, 0, C});
        // Right-aligned amounts stop 1 mm short of the next rule: this cell ends at 108 + 17 = 125
        // mm and the rule stands at 126.
        l.append({names[n++].constData(), ColCur, y, ColRes - ColCur - 1, LineHeight, 8, 0, R});
        l.append({names[n++].constData(), ColRes, y, ColDob - ColRes - 1, LineHeight, 8, 0, R});
        l.append({names[n++].constData(), ColDob, y, ColBon - ColDob - 1, LineHeight, 8, 0, R});
        l.append({names[n++].constData(), ColBon, y, ColTot - ColBon - 1, LineHeight, 8, 0, R});
        l.append({names[n++].constData(), ColTot, y, ColEnd - ColTot - 1, LineHeight, 8, B, R});
    }
    // The totals repeat the x and width of the cells above them, so that the digits line up under
    // each column.
    l.append({"TCUR1", ColCur, TotalTop, ColRes - ColCur - 1, LineHeight, 8, B, R});
    l.append({"TRES1", ColRes, TotalTop, ColDob - ColRes - 1, LineHeight, 8, B, R});
    l.append({"TDOB1", ColDob, TotalTop, ColBon - ColDob - 1, LineHeight, 8, B, R});
    l.append({"TBON1", ColBon, TotalTop, ColTot - ColBon - 1, LineHeight, 8, B, R});
    l.append({"TTOT1", ColTot, TotalTop, ColEnd - ColTot - 1, LineHeight, 9, B, R});
    return l;
}

// The largest size, down to 6 points, at which the text fits the width:
// the series (up to ten characters) prints whole up to "nr.".
int fittingSize(const QString &text, int size, int style, double widthMm)
{
    // Size 6 is returned without being measured, so a very long text can still be wider than the
    // label. A starting size of 6 or less comes back unchanged.
    for (; size > 6; --size) {
        canvas::Font f;
        f.style = style;
        f.pixelHeight = canvas::Font::pixelsForPoints(size, 2540); // 1 px = 0.01 mm
        // With 0.01 mm pixels the width in mm is multiplied by 100: the 21 mm of SeriaC1 allow
        // 2100 pixels.
        if (canvas::FontMetrics::textWidth(f, text) <= widthMm * 100) break;
    }
    return size;
}

} // namespace

const QVector<ReceiptFormItem> &ReceiptFormLabels()
{
    // makeLabels runs once, on the first call; the reference stays valid until the program ends.
    static const QVector<ReceiptFormItem> labels = makeLabels();
    return labels;
}

const QVector<ReceiptFormItem> &ReceiptFormTexts()
{
    static const QVector<ReceiptFormItem> texts = {
        {"Seria", 125, 4, 12, 5, 9, 0, L},
        {"nr.", 158, 4, 8, 5, 9, 0, L},
        {"CHITANTA", 120, 10, 80, 8, 18, B, C},
        {"PENTRU CREANTE ALE BUGETELOR LOCALE", 115, 19, 85, 5, 8, B, C},
        {"NR.DE ROL NOMINAL UNIC", 12, 29, 60, 4, 7, B, L},
        {"Cod numeric personal", 12, 40, 33, 4, 7, 0, L},
        {"Cod unic de inregistrare", 12, 46, 33, 4, 7, 0, L},
        {"ELEMENTE DE IDENTIFICARE A PLATITORULUI", 82, 29, 116, 4, 7, B, C},
        {"CONTRIBUABIL:", 82, 34, 25, 4, 7, 0, L},
        {"PLATITOR:", 82, 45, 25, 4, 7, 0, L},
        {"DENUMIREA CREANTEI", ColName, 55, ColCode - ColName, 4, 7, B, C},
        {"BUGETULUI LOCAL", ColName, 59, ColCode - ColName, 4, 7, B, C},
        {"CODUL", ColCode, 55, ColCur - ColCode, 4, 7, B, C},
        {"din clasificatia bugetara", ColCode, 59, ColCur - ColCode, 4, 6, 0, C},
        {"SUMELE INCASATE                      - lei -", ColCur, 55, ColEnd - ColCur, 4, 7, B, C},
        {"Curente", ColCur, 59, ColRes - ColCur, 4, 7, 0, C},
        {"Restante", ColRes, 59, ColDob - ColRes, 4, 7, 0, C},
        {"Majorari", ColDob, 59, ColBon - ColDob, 4, 7, 0, C},
        {"Bonificatie", ColBon, 59, ColTot - ColBon, 4, 7, 0, C},
        {"TOTAL", ColTot, 59, ColEnd - ColTot, 4, 7, B, C},
        {"T O T A L ", ColName, TotalTop, ColCur - ColName - 2, LineHeight, 8, B, R},
        {"Datele dvs. personale sunt prelucrate conform Regulamentului European UE 679/2016.", 10, TotalTop + 11, 190,
         4, 6, 0, L},
        {"DATA INCASARII :", 10, TotalTop + 17, 32, 5, 8, B, L},
        {"ELEMENTE DE IDENTIFICARE", 12, TotalTop + 23, 45, 4, 7, B, L},
        {"A INCASATORULUI  ==>", 12, TotalTop + 27, 45, 4, 7, B, L},
        {"LEGITIMATIA", 60, TotalTop + 23, 30, 4, 7, 0, L},
        {"NR.:", 60, TotalTop + 27, 10, 4, 7, 0, L},
        {"NUMELE SI PRENUMELE", 100, TotalTop + 23, 58, 4, 7, 0, L},
        {"SEMNATURA,", 162, TotalTop + 23, 36, 4, 7, 0, L},
    };
    return texts;
}

std::unique_ptr<rep::TReport> BuildReceiptForm(const ReceiptLabels &labels)
{
    auto r = std::make_unique<rep::TReport>();
    r->ShowProgress = false;
    SetFormPreview(*r);
    r->ReportTitle = QStringLiteral("Chitanta");
    // A4 portrait in millimetres whatever the locale; the table's places are
    // measured from the paper's edge, so the side margins are 0.
    r->SetUnits(rep::TRepUnit::MM);
    r->Page.SetPaperSize(rep::TRepPaperSize::A4);
    r->Page.SetOrientation(rep::TPrinterOrientation::Portrait);
    r->Page.SetMeasure(rep::TRepPage::LeftMargin, 0);
    r->Page.SetMeasure(rep::TRepPage::RightMargin, 0);
    r->Page.SetMeasure(rep::TRepPage::TopMargin, 8);
    r->Page.SetMeasure(rep::TRepPage::BottomMargin, 8);
    rep::TRepBand *band = r->AddNewBand(rep::TRepBandType::rbTitle);
    // Bounds and heights are passed in tenths of a millimetre: 10 * (110 + 36) = 1460, or 146 mm.
    // The lowest frame ends at 142 mm, so a taller layout needs a taller band.
    band->SetHeight(10 * (TotalTop + 36));
    auto mm = [](double v) { return static_cast<long double>(v * 10); };

    auto frame = [&](double x, double y, double w, double h, rep::TRepShapeType shape) {
        auto *s = band->Add<rep::TRepShape>();
        s->Shape = shape;
        // A clear brush leaves the inside unpainted, so a frame shows as an outline only.
        s->Brush.style = canvas::BrushStyle::Clear;
        s->SetBounds(mm(x), mm(y), mm(w), mm(h));
    };
    frame(10, 27.5, 65, 24.5, rep::TRepShapeType::rpsRectangle);
    frame(80, 27.5, 120, 24.5, rep::TRepShapeType::rpsRectangle);
    // The outer frame of the table runs from 54.5 mm to the foot of the total line, 110 + 5 = 115
    // mm.
    frame(ColName, 54.5, ColEnd - ColName, TotalTop + LineHeight - 54.5, rep::TRepShapeType::rpsRectangle);
    frame(ColName, 63.5, ColEnd - ColName, 0.1, rep::TRepShapeType::rpsHorLine);
    frame(ColName, TotalTop - 0.5, ColEnd - ColName, 0.1, rep::TRepShapeType::rpsHorLine);
    frame(ColCur, 58.5, ColEnd - ColCur, 0.1, rep::TRepShapeType::rpsHorLine);
    // The rules at ColCode and ColCur run the full height from 54.5 mm. The others start at 58.5,
    // under the caption that spans all the amount columns; starting them higher would cut through
    // it. Both kinds end at 115 mm.
    for (double x : {ColCode, ColCur, ColRes, ColDob, ColBon, ColTot})
        frame(x, x <= ColCur ? 54.5 : 58.5, 0.1, TotalTop + LineHeight - (x <= ColCur ? 54.5 : 58.5),
              rep::TRepShapeType::rpsVertLine);
    frame(10, TotalTop + 22, 190, 10, rep::TRepShapeType::rpsRectangle);

    // Serves both tables. For a fixed text the item's name is also the text printed, so it becomes
    // the control's name as well.
    auto place = [&](const ReceiptFormItem &it, const QString &text, bool enabled) {
        auto *l = band->Add<rep::TRepLabel>();
        l->Name = QLatin1String(it.name);
        // The width must stay as the table gives it, because right and centred texts are aligned
        // within it.
        l->AutoSize = false;
        l->WordWrap = false;
        l->Transparent = true;
        l->Font.Name = QStringLiteral("Arial");
        l->Font.Size = it.size;
        l->Font.Style = it.style;
        l->SetAlignment(it.align == R   ? rep::TAlignment::taRightJustify
                        : it.align == C ? rep::TAlignment::taCenter
                                        : rep::TAlignment::taLeftJustify);
        l->SetBounds(mm(it.x), mm(it.y), mm(it.w), mm(it.h));
        l->SetCaption(text);
        l->Enabled = enabled;
    };
    for (const ReceiptFormItem &t : ReceiptFormTexts()) place(t, QLatin1String(t.name), true);
    for (const ReceiptFormItem &l : ReceiptFormLabels()) {
        const QString name = QLatin1String(l.name);
        ReceiptFormItem it = l;
        // Only the series is shrunk to fit, and on a copy, since the table is shared by every
        // receipt built.
        if (name == QLatin1String("SeriaC1")) it.size = fittingSize(labels.text.value(name), l.size, l.style, l.w);
        // A name missing from labels.text yields an empty string, so a mismatch between the two
        // sides shows as a blank label and not as an error.
        place(it, labels.text.value(name), name != QLatin1String("RepLabel12") || labels.seal);
    }

    // The picture is optional: without the resource the receipt is built with that place empty.
    if (const std::optional<QByteArray> jpeg =
            platform::Resources::load(QStringLiteral("collections"), QStringLiteral("stema"))) {
        auto *arms = band->Add<rep::TRepImage>();
        arms->Stretch = true;
        arms->SetJpeg(*jpeg);
        // 15.9 x 22.8 mm is the size of 60 x 86 pixels at 96 dpi (60 / 96 * 25.4 = 15.9).
        arms->SetBounds(mm(96), mm(2), mm(15.9), mm(22.8));
    }
    return r;
}

} // namespace collections
