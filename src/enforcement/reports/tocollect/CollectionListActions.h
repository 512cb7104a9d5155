// The "Lista de incasat" menu's part of the dispatch table: the collection
// degree and the lists of amounts to collect.
#pragma once

namespace core {
class MainActions;
}

namespace enforcement {

// "Gradul de colectare impozite" (GradRec), "Pe conturi la 01.01." + year
// (ListaInc2Click), "Lista cu Ramasite" / "Lista cu Plusuri"
// (ListaRamasiteClick), "Lista Ramasite - Adresa" (ListaRamasiteAdresa1Click),
// "Rezumat" (rezumat1Click, after the list dialog TAddListDeInc),
// "Plusuri pe conturi" (Plusuripeconturi1Click); "Registru Partizi"
// (PartiziPFClick, argument 1, 2 or 3).
void installCollectionListActions(core::MainActions &actions);

} // namespace enforcement
