// YearTaxes: the buttons of the register page "Taxe si impozite in timpul
// anului" for the manual taxes and fines (add, change, delete a Datorii.dbf
// line of TIP "M" through TFTaxe), the in-year debits (Debit.dbf through
// TAddImpozit), the fees of a whole locality, and the payment window's use
// of TFTaxe.
#pragma once
#include <QVariantMap>
#include <optional>

class QWidget;

namespace reg {

class TGospodarii;

class YearTaxes {
public:
    static void AddTaxaClick(TGospodarii &g);
    static void EditTaxaClick(TGospodarii &g);
    static void DelTaxaClick(TGospodarii &g);
    // The in-year debits of the same page (TAddImpozit over Debit.dbf).
    static void AddDebClick(TGospodarii &g);
    static void EditDebClick(TGospodarii &g);
    static void DelDebClick(TGospodarii &g);
    // The two locality buttons: "Adauga la Alte taxe o cantitate fixa"
    // (Button1) and "Adauga o taxa la toata localitatea" (Button2).
    static void AddAllTaxa2Click(TGospodarii &g);
    static void AddTaxaToti(TGospodarii &g);
    // The payment window's "add a fee": the dialog's fields by column name
    // ("GRUPA", "DINDATA", "NR", "DOCJUS", "SUMA", "REST", "REDUC"); nothing
    // when cancelled or no taxpayer is given.
    static std::optional<QVariantMap> AddForPayment(const QString &idgos, QWidget *parent);
};

} // namespace reg
