// The main window's entries for the tax declarations, the editable
// templates, the ROL sheets in bulk and the simple lists.
#pragma once

namespace core {
class MainActions;
}

namespace enforcement {

// "Declaratii de impunere"; "Editare model", "Refa modelul initial";
// "Registrul de ROL"; the dispatch lists, exemptions, vehicles, persons,
// land movements and unvalued buildings.
void installListActions(core::MainActions &actions);

} // namespace enforcement
