// The notices' entries in the dispatch table: "AddInstiintariClick"
// ("Adaugare Note de plata": the filter dialog, then the batch of notes),
// and the payment window's documents of its taxpayer, run with the
// taxpayer's IDGOS as argument: "InstiintarePlataP" ("Instiintare de
// plata": number and date, then the notice), "NotePlataP" ("Note de
// plata": the taxpayer's notes), "SomatiiP" ("Somatii / Titlu executorii":
// its summonses), "PopririP" ("Popriri": its garnishments) and
// "AngajamentNrP" (the number and date before "Angajament de plata").
#pragma once

namespace core {
class MainActions;
}

namespace enforcement {

void installNoticeActions(core::MainActions &a);

} // namespace enforcement
