// The entries of installListActions, each a thin step from the menu to its
// generator.
#include "enforcement/reports/ListActions.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/TemplateEditing.h"

namespace enforcement {

void installListActions(core::MainActions &a)
{
    // Utilitare > Modele listare - Editare: the item's argument names the file.
    a.set(QStringLiteral("ModelEdit"), [](core::MainActionContext &c) {
        EditTemplate(TFInstiintari::instance(), core::folders().data, c.argument);
    });
    a.set(QStringLiteral("RefaModel"), [](core::MainActionContext &c) {
        RestoreTemplate(core::folders().data, c.argument);
    });
}

} // namespace enforcement
