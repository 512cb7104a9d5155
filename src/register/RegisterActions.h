// The register's entries in the dispatch table.
#pragma once

namespace core { class MainActions; }

namespace reg {

void installRegisterActions(core::MainActions &a);

} // namespace reg
