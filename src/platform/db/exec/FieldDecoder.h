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
    // Texts seen lately in one column, by a hash of their bytes.
    struct Recent {
        static constexpr int kSlots = 64;
        static constexpr int kLongest = 64;
        struct Entry {
            int length = -1;
            char bytes[kLongest];
            Value value;
        };
        std::array<Entry, kSlots> entries;
        int looks = 0;
        int hits = 0;
    };
    // A text column is decoded plainly for its first records (a lookup's
    // few rows), then through its recent texts, and plainly again when
    // its values seldom repeat.
    struct Column {
        bool text = false;
        bool off = false;
        int decoded = 0;
        std::unique_ptr<Recent> recent;
    };

    const DbfTable &m_table;
    std::vector<Column> m_columns;
};

} // namespace db::exec
