// Decodes the fields of a scan's records. A text column whose values repeat
// (a group, a village, a cashier) hands back the text it decoded before,
// shared, instead of a new string per record.
#pragma once
#include "platform/db/Value.h"
#include <array>
#include <memory>
#include <vector>

namespace db {
class DbfTable;
}

namespace db::exec {

class FieldDecoder {
public:
    explicit FieldDecoder(const DbfTable &table);
    ~FieldDecoder();
    // The field's value in the record, as DbfTable::valueOf gives it.
    Value decode(const char *record, int field);

private:
    // Texts seen lately in one column, by a hash of their bytes. A column
    // whose values seldom repeat stops looking.
    struct Recent {
        static constexpr int kSlots = 64;
        static constexpr int kWidest = 48;
        struct Slot {
            int length = -1;
            char bytes[kWidest];
            Value value;
        };
        std::array<Slot, kSlots> entries;
        int looks = 0;
        int hits = 0;
        bool off = false;
    };

    const DbfTable &m_table;
    std::vector<std::unique_ptr<Recent>> m_recent;   // per field, for short text columns
};

} // namespace db::exec
