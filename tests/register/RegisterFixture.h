// The register tests' fixture: the shared scratch data folder.
#pragma once
#include "support/datafolder/DataFolderFixture.h"

namespace regtest {

class RegisterFixture : public testsupport::DataFolderFixture {};

} // namespace regtest
