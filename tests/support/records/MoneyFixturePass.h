// The pass the tests' fixtures write a taxpayer's money rows with (and the
// made-up towns of the benchmarks and screenshot tools): the rows a test
// starts from, or another workstation's change it plants, written past the
// money store as no code of the program may.
#pragma once
#include "data/records/MoneyPass.h"

namespace testsupport {

class MoneyFixturePass {
public:
    // For the typed writes: records::insert(MoneyFixturePass::pass(), ...).
    static const records::MoneyPass &pass()
    {
        static const records::MoneyPass p;
        return p;
    }
};

// While it lives, a fixture's SQL, engine and dataset writes of the money
// tables go through on this thread.
class MoneyFixtureScope {
public:
    MoneyFixtureScope() : m_writes(MoneyFixturePass::pass()) {}

private:
    records::MoneyScope m_writes;
};

} // namespace testsupport
