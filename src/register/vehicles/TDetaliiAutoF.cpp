// The vehicle file dialog.
#include "register/vehicles/TDetaliiAutoF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/TownHallSettings.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/Dates.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace reg {

namespace {

QLineEdit *upperEdit(const QString &name, int max, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    core::makeUpperCase(e, max);
    return e;
}

QComboBox *list(const QString &name, const QStringList &items, bool editable, int max, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    if (editable) core::makeUpperCase(c->lineEdit(), max);
    return c;
}

widgets::TNumericF *whole(const QString &name, int digits, QWidget *parent)
{
    auto *n = new widgets::TNumericF(parent);
    n->setObjectName(name);
    n->setMaskInt(digits);
    n->setMaskZec(0);
    return n;
}

widgets::TDateEdit *picker(const QString &name, QWidget *parent)
{
    auto *d = new widgets::TDateEdit(parent);
    d->setObjectName(name);
    return d;
}

QStringList counties() { return core::countyNames(); }

qint64 day(const widgets::TDateEdit *d) { return dates::dayNumber(d->date()); }

std::optional<qint64> wholeOrNone(const widgets::TNumericF *n)
{
    if (n->text().trimmed().isEmpty()) return std::nullopt;
    return qint64(std::trunc(n->Value()));
}

// The accepted capacity of the types that have one (cm3).
bool capacityFits(int type, long double c)
{
    switch (type) {
    case 1:
    case 56: return c <= 1600;
    case 2: return c >= 1601 && c <= 2000;
    case 3: return c >= 2001 && c <= 2600;
    case 4: return c >= 2601 && c <= 3000;
    case 5: return c >= 3001;
    case 13: return c > 69;
    case 14: return c <= 69;
    case 60: return c > 3000;
    default: return true;
    }
}

} // namespace

TDetaliiAutoF::TDetaliiAutoF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("DetaliiAutoF"));
    setWindowTitle(QStringLiteral("Detalii Auto"));
    auto *main = new QVBoxLayout(this);
    Label2 = addTitle(main, QStringLiteral("Alege data"));

    auto *car = new QGridLayout;
    NrDosE = upperEdit(QStringLiteral("NrDosE"), 18, this);
    TipAutoE = list(QStringLiteral("TipAutoE"), records::vehicles::Types(), false, 0, this);
    TipAutoE->setMinimumWidth(380);
    CapacitE = whole(QStringLiteral("CapacitE"), 6, this);
    MarcaE = list(QStringLiteral("MarcaE"), records::vehicles::Makes(), true, 18, this);
    AnulF = whole(QStringLiteral("AnulF"), 4, this);
    Combus = list(QStringLiteral("Combus"), records::vehicles::Fuels(), false, 0, this);
    TonajE = whole(QStringLiteral("TonajE"), 6, this);
    SerieE = upperEdit(QStringLiteral("SerieE"), 24, this);
    SerieME = upperEdit(QStringLiteral("SerieME"), 24, this);
    ObsE = new QLineEdit(this);
    ObsE->setObjectName(QStringLiteral("ObsE"));
    ObsE->setMaxLength(100);
    int r = 0, c = 0;
    const auto row = [&](QGridLayout *g, const QString &label, QWidget *w, const QString &unit = {}) {
        g->addWidget(new QLabel(label, this), r, c);
        g->addWidget(w, r, c + 1);
        if (!unit.isEmpty()) g->addWidget(new QLabel(unit, this), r, c + 2);
        ++r;
    };
    row(car, QStringLiteral("Numar Dosar"), NrDosE);
    row(car, QStringLiteral("Tip Auto"), TipAutoE);
    row(car, QStringLiteral("Capacitate"), CapacitE, QStringLiteral("cmc"));
    row(car, QStringLiteral("Marca"), MarcaE);
    row(car, QStringLiteral("Anul fabricatiei"), AnulF);
    // The vehicle's fields in two columns: the dialog fits a 720-pixel screen.
    r = 0;
    c = 3;
    row(car, QStringLiteral("Combustibil"), Combus);
    row(car, QStringLiteral("Tonaj"), TonajE, QStringLiteral("tone"));
    row(car, QStringLiteral("Serie Caroserie"), SerieE);
    row(car, QStringLiteral("Serie Motor"), SerieME);
    row(car, QStringLiteral("Observatii"), ObsE);
    c = 0;
    main->addLayout(car);

    auto *inBox = new QGroupBox(this);
    auto *in = new QGridLayout(inBox);
    r = 0;
    PVInNr = whole(QStringLiteral("PVInNr"), 10, this);
    DataIn = picker(QStringLiteral("DataIn"), this);
    DataDob = picker(QStringLiteral("DataDob"), this);
    ActDob = list(QStringLiteral("ActDob"), {}, true, 60, this);
    NrActD = upperEdit(QStringLiteral("NrActD"), 40, this);
    row(in, QStringLiteral("P.V. Luare in evidenta nr."), PVInNr);
    row(in, QStringLiteral("din"), DataIn);
    row(in, QStringLiteral("Data dobandirii"), DataDob);
    row(in, QStringLiteral("Act de dobandire"), ActDob);
    row(in, QStringLiteral("numarul"), NrActD);
    in->setRowStretch(r, 1);
    auto *minutes = new QHBoxLayout;
    minutes->addWidget(inBox, 1);

    auto *outBox = new QGroupBox(this);
    auto *out = new QGridLayout(outBox);
    r = 0;
    PVOutC = new QCheckBox(QStringLiteral("Scoasa din evidenta cu P.V. nr."), this);
    PVOutC->setObjectName(QStringLiteral("PVOutC"));
    PVOutNr = whole(QStringLiteral("PVOutNr"), 10, this);
    out->addWidget(PVOutC, r, 0);
    out->addWidget(PVOutNr, r++, 1);
    DataOut = picker(QStringLiteral("DataOut"), this);
    DataInstr = picker(QStringLiteral("DataInstr"), this);
    ActV = list(QStringLiteral("ActV"), {}, true, 60, this);
    NrActV = upperEdit(QStringLiteral("NrActV"), 40, this);
    CertRad = upperEdit(QStringLiteral("CertRad"), 40, this);
    CertRadD = picker(QStringLiteral("CertRadD"), this);
    NumeNou = upperEdit(QStringLiteral("NumeNou"), 80, this);
    JudNou = list(QStringLiteral("JudNou"), counties(), true, 24, this);
    LocNou = upperEdit(QStringLiteral("LocNou"), 40, this);
    AdrNou = upperEdit(QStringLiteral("AdrNou"), 80, this);
    row(out, QStringLiteral("din"), DataOut);
    row(out, QStringLiteral("Data instrainarii"), DataInstr);
    row(out, QStringLiteral("Act de instrainare"), ActV);
    row(out, QStringLiteral("numarul"), NrActV);
    row(out, QStringLiteral("Certificat de radiere nr."), CertRad);
    row(out, QStringLiteral("din"), CertRadD);
    auto *owner = new QLabel(QStringLiteral("Noul proprietar"), this);
    owner->setStyleSheet(QStringLiteral("font-weight: bold;"));
    out->addWidget(owner, r++, 0);
    row(out, QStringLiteral("Nume si prenume"), NumeNou);
    row(out, QStringLiteral("Judet"), JudNou);
    row(out, QStringLiteral("Localitatea"), LocNou);
    row(out, QStringLiteral("Adresa"), AdrNou);
    minutes->addWidget(outBox, 1);
    main->addLayout(minutes);

    addButtonRow(main, QStringLiteral("Memoreaza"), MemoBut, CloseBut);
    setEnterTarget(AdrNou, MemoBut);
    connect(PVOutC, &QCheckBox::toggled, this, [this] { PVOutCClick(); });
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

TDetaliiAutoF &TDetaliiAutoF::instance(QWidget *parent)
{
    static QPointer<TDetaliiAutoF> dialog;
    if (!dialog) dialog = new TDetaliiAutoF(parent);
    return *dialog;
}

void TDetaliiAutoF::Prepare()
{
    NrDosE->setText(QStringLiteral("0"));
    TipAutoE->setCurrentIndex(0);
    MarcaE->setCurrentIndex(0);
    Combus->setCurrentIndex(-1);
    for (widgets::TNumericF *n : {CapacitE, TonajE, AnulF}) n->setText(QStringLiteral("0"));
    for (QLineEdit *e : {SerieE, SerieME, ObsE, NrActD, NrActV, CertRad, NumeNou, LocNou, AdrNou}) e->clear();
    PVInNr->clear();
    PVOutNr->clear();
    JudNou->setCurrentIndex(-1);
    JudNou->setEditText(QString());
    const QDate today = platform::Clock::today();
    for (widgets::TDateEdit *d : {DataIn, DataDob, DataOut, DataInstr, CertRadD}) d->setDate(today);
    const QString path = core::dataFile<records::VehicleFileRow>();
    for (auto [combo, column] : {std::pair{ActDob, QStringLiteral("ActD")}, std::pair{ActV, QStringLiteral("ActV")}}) {
        combo->clear();
        core::FillComboDistinct(combo, path, {}, column);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    PVOutC->setChecked(false);
    PVOutCClick();
}

void TDetaliiAutoF::BeforeShow(const QString &title)
{
    m_ok = false;
    Label2->setText(title);
    NrDosE->setFocus();
}

bool TDetaliiAutoF::Execute(const QString &title)
{
    BeforeShow(title);
    exec();
    return m_ok;
}

void TDetaliiAutoF::PVOutCClick()
{
    const bool on = PVOutC->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{PVOutNr, DataOut, DataInstr, ActV, NrActV, CertRad, CertRadD,
                                                       NumeNou, JudNou, LocNou, AdrNou})
        w->setEnabled(on);
}

void TDetaliiAutoF::Load(const records::VehicleFileRow &f)
{
    NrDosE->setText(f.nrdos);
    MarcaE->setEditText(f.marca);
    AnulF->setText(QString::number(f.anulf));
    CapacitE->setText(QString::number(f.capacit));
    TonajE->setText(QString::number(f.tonaj));
    SerieE->setText(f.serie);
    SerieME->setText(f.seriem);
    ObsE->setText(f.obs);
    PVInNr->setText(f.pvInNr ? QString::number(*f.pvInNr) : QString());
    ActDob->setEditText(f.actD);
    NrActD->setText(f.nrActD);
    core::SelectComboText(TipAutoE, f.tipauto);
    core::SelectComboText(Combus, f.combus);
    core::SetPickerDate(DataIn, dates::fromDayNumber(f.dataIn));
    core::SetPickerDate(DataDob, dates::fromDayNumber(f.dataDob));
    PVOutC->setChecked(f.removed());
    PVOutCClick();
    if (!f.removed()) return;
    PVOutNr->setText(f.pvOutNr ? QString::number(*f.pvOutNr) : QString());
    core::SetPickerDate(DataOut, dates::fromDayNumber(f.dataOut));
    core::SetPickerDate(DataInstr, dates::fromDayNumber(f.dataInstr));
    ActV->setEditText(f.actV);
    NrActV->setText(f.nrActV);
    CertRad->setText(f.certRad);
    core::SetPickerDate(CertRadD, dates::fromDayNumber(f.certRadD));
    NumeNou->setText(f.numeNou);
    JudNou->setEditText(f.judNou);
    LocNou->setText(f.locNou);
    AdrNou->setText(f.adrNou);
}

records::VehicleFileRow TDetaliiAutoF::toRow(qint64 idgos, qint64 iddeta) const
{
    records::VehicleFileRow f;
    f.idgos = idgos;
    f.iddeta = iddeta;
    f.nrdos = NrDosE->text();
    f.tipauto = TipAutoE->currentIndex() >= 0 ? TipAutoE->currentText() : QString();
    f.marca = MarcaE->currentText();
    f.combus = Combus->currentIndex() >= 0 ? Combus->currentText() : QStringLiteral("-");
    f.anulf = qint64(std::trunc(AnulF->Value()));
    f.capacit = qint64(std::trunc(CapacitE->Value()));
    f.tonaj = qint64(std::trunc(TonajE->Value()));
    f.serie = SerieE->text();
    f.seriem = SerieME->text();
    f.obs = ObsE->text();
    f.pvInNr = wholeOrNone(PVInNr);
    f.pvOutNr = wholeOrNone(PVOutNr).value_or(0);
    f.dataIn = day(DataIn);
    f.dataDob = day(DataDob);
    f.actD = ActDob->currentText();
    f.nrActD = NrActD->text();
    if (!PVOutC->isChecked()) return f;
    f.dataOut = day(DataOut);
    f.dataInstr = day(DataInstr);
    f.actV = ActV->currentText();
    f.nrActV = NrActV->text();
    f.certRad = CertRad->text();
    f.certRadD = day(CertRadD);
    f.numeNou = NumeNou->text();
    f.judNou = JudNou->currentText();
    f.locNou = LocNou->text();
    f.adrNou = AdrNou->text();
    return f;
}

void TDetaliiAutoF::MemoButClick()
{
    if (!datesHold()) return;
    const auto money = [](widgets::TNumericF *n) {
        n->setText(Currency::fromText(core::floatText(n->Value())).toPlainString());
    };
    money(CapacitE);
    money(TonajE);
    AnulF->setText(QString::number(qint64(std::trunc(AnulF->Value()))));
    const int type = TipAutoE->currentIndex() + 1;
    if (type <= 0) {
        ShowProblem(QStringLiteral("Nu ati ales Tip Auto!"), TipAutoE);
        return;
    }
    if (!capacityFits(type, CapacitE->Value())) {
        ShowProblem(QStringLiteral("Tip Auto incorect!"), TipAutoE);
        return;
    }
    for (QLineEdit *e : {NrDosE, SerieE, SerieME, ObsE}) e->setText(core::NormalizeSpaces(e->text()));
    MarcaE->setEditText(core::NormalizeSpaces(MarcaE->currentText()));
    if (Combus->currentIndex() < 0) core::SelectComboText(Combus, QStringLiteral("-"));
    const QDate today = platform::Clock::today();
    if (DataIn->date() > today) {
        ShowProblem(QStringLiteral("Data incorecta!"), DataIn);
        return;
    }
    if (DataDob->date() > today || DataDob->date() > DataIn->date()) {
        ShowProblem(QStringLiteral("Data incorecta!"), DataDob);
        return;
    }
    ActDob->setEditText(core::NormalizeSpaces(ActDob->currentText()));
    NrActD->setText(core::NormalizeSpaces(NrActD->text()));
    if (PVOutC->isChecked()) {
        if (DataOut->date() > today || DataOut->date() < DataIn->date()) {
            ShowProblem(QStringLiteral("Data incorecta!"), DataOut);
            return;
        }
        if (DataInstr->date() > today || DataInstr->date() < DataIn->date()) {
            ShowProblem(QStringLiteral("Data incorecta!"), DataInstr);
            return;
        }
    }
    ActV->setEditText(core::NormalizeSpaces(ActV->currentText()));
    for (QLineEdit *e : {NrActV, NumeNou, LocNou, AdrNou}) e->setText(core::NormalizeSpaces(e->text()));
    JudNou->setEditText(core::NormalizeSpaces(JudNou->currentText()));
    for (widgets::TNumericF *n : {PVInNr, PVOutNr})
        if (!n->text().trimmed().isEmpty()) n->setText(QString::number(qint64(std::trunc(n->Value()))));
    m_ok = true;
    accept();
}

} // namespace reg
