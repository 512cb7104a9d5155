// The register's entries in the dispatch table: the register window
// ("MButGospClick") and the classification-code nomenclator of the
// administration window ("CoduriButClick").
//
// The register window runs its buttons as handler names ("Gosp" + the
// button's object name) with the window, the button's caption and the
// current taxpayer's IDGOS as argument (empty when the list is empty):
//   GospButton1        "Adauga la Alte taxe o cantitate fixa"
//   GospButton2        "Adauga o taxa la toata localitatea"
//   GospAddTaxaB, GospEditTaxaB (also a double click in the taxes list),
//   GospDelTaxaB       the year's manual taxes (TFTaxe)
//   GospAddDebB, GospEditDebB (also a double click in the debits list),
//   GospDelDebB        the year's debits
//   GospFisaCTE, GospFisaCTI, GospFisaCalcAutoB   "Fisa de calcul" of the
//                      land outside, land inside and vehicles pages
//   GospDetAutoB       "Detalii Auto / P.V." (TDetAutoF)
//   GospCladCumpB, GospCladVanzB   "Cumparare" and "Vanzare" of a building
// A name not installed says the function is not yet available.
//
// For the payment window, which never includes the register's windows:
//   FTaxeAddForPayment   argument IDGOS; TFTaxe "Adaugare Taxa / Amenda";
//                        confirmed: result "GRUPA" (text), "DINDATA" (QDate),
//                        "NR", "DOCJUS" (text), "SUMA", "REST", "REDUC"
//                        (qint64 lei); the caller writes the line itself
//   DetAutoShowVehicles  argument IDGOS; TDetAutoF read-only
#pragma once

namespace core {
class MainActions;
}

namespace reg {

void installRegisterActions(core::MainActions &a);

} // namespace reg
