// The notices' entries in the dispatch table: "AddInstiintariClick"
// ("Adaugare Note de plata": the filter dialog, then the batch of notes),
// and the payment window's documents of its taxpayer, run with the
// taxpayer's IDGOS as argument: "InstiintarePlataP" ("Instiintare de
// plata": number and date, then the notice), "NoteDePlataP" ("Note de
// plata": the taxpayer's notes), "SomatiiP" ("Somatii / Titlu executorii":
// its summonses) and "PopririP" ("Popriri": its garnishments).
#pragma once

namespace core { class MainActions; }

namespace enforcement {

void installNoticeActions(core::MainActions &a);

} // namespace enforcement
