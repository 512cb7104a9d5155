// The details dialog of the fiscal certificate.
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "core/TextServices.h"
#include "core/ui/FormHelpers.h"
#include "enforcement/documents/certificate/CertificateDetails.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement::documents {

namespace {

// Asks for the data the certificate needs beyond the taxpayer's record: numbers, dates, identity
// paper, property, purpose and stamp fee. One dialog object is built once and reused, so Execute
// first resets the fields in prepare, then runs it modally and passes the outcome to finish. Saved
// defaults are read and stored through CertificateDetails. After an accepted run the caller reads
// the choice from the widgets, where position 0 of the property list stands for all properties.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit *edit(QWidget *parent, const char *name, int length, bool upper = false)
{
    auto *e = named(new QLineEdit(parent), name);
    // The length limit goes through makeUpperCase for upper-case fields and is set directly for
    // the others.
    if (upper) core::makeUpperCase(e, length);
    else e->setMaxLength(length);
    return e;
}

} // namespace

TCFiscDet::TCFiscDet(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("CFiscDet"));
    setWindowTitle(QStringLiteral("Certificat Fiscal Persoana Fizica"));
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Date suplimentare"));
    NumePrenume = named(new QLabel(this), "NumePrenume");
    main->addWidget(NumePrenume);
    auto *form = new QFormLayout;
    // Puts a number and its date on one form row, joined by the same "din data" label.
    auto pair = [&](const QString &label, QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QStringLiteral("din data"), this));
        row->addWidget(b);
        form->addRow(label, row);
    };
    CFNr = edit(this, "CFNr", 16);
    CFData = named(new widgets::TDateEdit(this), "CFData");
    pair(QStringLiteral("Certificat Fiscal   Nr."), CFNr, CFData);
    CereNr = edit(this, "CereNr", 16);
    CereData = named(new widgets::TDateEdit(this), "CereData");
    pair(QStringLiteral("ca urmare a cererii   Nr."), CereNr, CereData);
    auto *ci = new QHBoxLayout;
    CITip = named(new QComboBox(this), "CITip");
    CITip->setEditable(true);
    CITip->addItems({QStringLiteral("C.I."), QStringLiteral("B.I.")});
    core::makeUpperCase(CITip->lineEdit());
    CISeria = edit(this, "CISeria", 6, true);
    CINr = edit(this, "CINr", 20, true);
    ci->addWidget(CITip);
    ci->addWidget(new QLabel(QStringLiteral("Seria"), this));
    ci->addWidget(CISeria);
    ci->addWidget(new QLabel(QStringLiteral("Nr."), this));
    ci->addWidget(CINr);
    form->addRow(QStringLiteral("legitimat cu"), ci);
    TipSup = named(new QComboBox(this), "TipSup");
    TipSup->setMinimumWidth(520);
    // Property lines can be longer than this width allows, which is why TipSupChange repeats the
    // chosen one as a tooltip.
    TipSup->setMaximumWidth(700);
    form->addRow(QStringLiteral("figureaza inscris in evidentele noastre fiscale cu"), TipSup);
    // 32767 is QLineEdit's own default limit, so this field is not shortened further.
    SupPoz = edit(this, "SupPoz", 32767);
    form->addRow(QStringLiteral("situata in"), SupPoz);
    ImpRA =
        named(new QCheckBox(QStringLiteral("Suprafetele se preiau din Registrul Agricol 2020 - 2024"), this), "ImpRA");
    form->addRow(QString(), ImpRA);
    Serveste = named(new QComboBox(this), "Serveste");
    Serveste->setEditable(true);
    Serveste->setInsertPolicy(QComboBox::InsertAlphabetically);
    form->addRow(QStringLiteral("Prezentul serveste la"), Serveste);
    auto *fee = new QHBoxLayout;
    TimbruVal = named(new widgets::TNumericF(this), "TimbruVal");
    TimbruVal->setMaskInt(4);
    TimbruVal->setMaskZec(2);
    TimbruVal->setMaxLength(6);
    fee->addWidget(TimbruVal);
    fee->addWidget(new QLabel(QStringLiteral("lei"), this));
    form->addRow(QStringLiteral("Taxa de timbru de"), fee);
    TaxaChitNr = edit(this, "TaxaChitNr", 16);
    TaxaChitData = named(new widgets::TDateEdit(this), "TaxaChitData");
    pair(QStringLiteral("Achitat cu Chitanta Nr."), TaxaChitNr, TaxaChitData);
    main->addLayout(form);
    // MemoBut is used by the lines below, so the button row has to be made before them.
    addButtonRow(main, QStringLiteral("Am ales"), MemoBut, CloseBut);
    setEnterTarget(TaxaChitData, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MBut1Click(); });
    connect(TipSup, &QComboBox::currentIndexChanged, this, [this] { TipSupChange(); });
}

// The dialog is created at the first call, which must come after the QApplication exists, and it
// is kept afterwards. What was typed survives between openings until prepare runs.
TCFiscDet &TCFiscDet::instance()
{
    static TCFiscDet *dialog = new TCFiscDet;
    return *dialog;
}

void TCFiscDet::prepare(const QString &name, const PropertyContext &context)
{
    // Clears the result of the previous opening, so an earlier acceptance does not linger.
    setResult(QDialog::Rejected);
    NumePrenume->setText(name);
    CFNr->setText(CertificateDetails::ProposedNumber());
    const QDate today = platform::Clock::today();
    for (widgets::TDateEdit *d : {CFData, CereData, TaxaChitData}) d->setDate(today);
    for (QLineEdit *e : {CereNr, CISeria, CINr, TaxaChitNr}) e->clear();
    // The field is editable and may hold text typed last time, so both the index and the text go
    // back to the first item.
    CITip->setCurrentIndex(0);
    CITip->setCurrentText(CITip->itemText(0));
    {
        // Refilling the list changes the current index, and without the block TipSupChange would
        // run on a half-filled list. The inner scope ends the block before the user can choose.
        const QSignalBlocker block(TipSup);
        TipSup->clear();
        // This entry must stay first: chosenProperty and propertyLines recognise it by position,
        // not by text.
        TipSup->addItem(QStringLiteral(" * toate proprietatile *"));
        TipSup->addItems(PropertyLines(context));
    }
    TimbruVal->setText(CertificateDetails::SavedFee());
    Serveste->clear();
    Serveste->addItems(CertificateDetails::LoadPurposes());
    // Filling the list selects its first entry, so the selection and text are cleared to leave the
    // purpose for the user to give.
    Serveste->setCurrentIndex(-1);
    Serveste->setCurrentText(QString());
    const bool folder = !CertificateDetails::RegisterFolder().isEmpty();
    ImpRA->setEnabled(folder);
    // The saved switch counts only when a register folder is set. Without a folder the box is both
    // disabled and unchecked, whatever was saved.
    ImpRA->setChecked(folder && CertificateDetails::RegisterSwitch());
    TipSup->setCurrentIndex(0);
    TipSup->setToolTip(QString());
    CFNr->setFocus();
}

// The purpose and fee are stored only on acceptance, while the register switch is stored even
// after a cancel.
bool TCFiscDet::finish(bool accepted)
{
    if (accepted) CertificateDetails::Accepted(Serveste->currentText(), TimbruVal->text());
    CertificateDetails::Finished(ImpRA->isChecked());
    return accepted;
}

// The accessors describe this run only until the next call, which resets the widgets.
bool TCFiscDet::Execute(const QString &name, const PropertyContext &context)
{
    prepare(name, context);
    return finish(exec() == QDialog::Accepted);
}

void TCFiscDet::MBut1Click()
{
    const int at = TipSup->currentIndex();
    // The spaces are normalised before accept, so chosenProperty and propertyLines both return the
    // tidied text. Only the selected line is changed; the others keep their spacing.
    if (at >= 0) TipSup->setItemText(at, core::NormalizeSpaces(TipSup->itemText(at)));
    accept();
}

void TCFiscDet::TipSupChange() { TipSup->setToolTip(TipSup->currentText()); }

// Both position 0 and no selection (-1) give an empty text, which the certificate reads as all
// properties.
QString TCFiscDet::chosenProperty() const { return TipSup->currentIndex() > 0 ? TipSup->currentText() : QString(); }

QStringList TCFiscDet::propertyLines() const
{
    QStringList out;
    // Starts at 1 to skip the entry for all properties; a taxpayer with no property lines gives an
    // empty list.
    for (int i = 1; i < TipSup->count(); ++i) out << TipSup->itemText(i);
    return out;
}

} // namespace enforcement::documents
