// The register's entries in the dispatch table: the register window
// ("MButGospClick") and the classification-code nomenclator of the
// administration window ("CoduriButClick").
//
// The register's hooks for later subsystems: the register window runs these
// handler names ("Gosp" + the button's object name) with the window, the
// button's caption and the current taxpayer's IDGOS as argument (empty when
// the list is empty). Each later subsystem sets its own in its install
// function; until then the button says the function is not yet available.
//   GospButton1        "Adauga la Alte taxe o cantitate fixa"
//   GospButton2        "Adauga o taxa la toata localitatea"
//   GospAddTaxaB, GospEditTaxaB (also a double click in the taxes list),
//   GospDelTaxaB       the year's manual taxes
//   GospAddDebB, GospEditDebB (also a double click in the debits list),
//   GospDelDebB        the year's debits
//   GospFisaCTE, GospFisaCTI, GospFisaCalcAutoB   "Fisa de calcul" of the
//                      land outside, land inside and vehicles pages
//   GospDetAutoB       "Detalii Auto / P.V."
//   GospCladCumpB, GospCladVanzB   "Cumparare" and "Vanzare" of a building
//                      (until then "Operatia nu este inca disponibila.")
#pragma once

namespace core { class MainActions; }

namespace reg {

void installRegisterActions(core::MainActions &a);

} // namespace reg
