// The money tables handed to the engine's guard, once per process.
//
// They are handed over before main by this file's static object, and the
// data library's link option (src/CMakeLists.txt) keeps this file in every
// program, tool and test binary that links the data layer, whatever else
// it uses of it: a process that could write the tables by SQL text alone
// has the guard as well. Not at the engine's opening in core: the data
// layer's own tests open none, and a write that comes before the opening
// would pass.
#include "data/records/MoneyPass.h"

namespace records {

namespace {

void guardMoneyTables()
{
    QStringList names;
    for (const char *file : MoneyTableFiles) names << QString::fromLatin1(file).chopped(4);
    db::guardTables(names,
                    QStringLiteral("Scrierea in tabela %1 a fost oprita: sumele contribuabililor se modifica numai "
                                   "prin operatiile programului (incasare, anulare, impunere, modificare din "
                                   "ferestrele lor). Nu s-a scris nimic. Anuntati furnizorul programului."));
}

[[maybe_unused]] const bool guarded = (guardMoneyTables(), true);

} // namespace

} // namespace records

// Named by the data library's link option, so that the linker always takes
// this file.
extern "C" void birlova_guard_money_tables() {}
