// Bound expressions and the plan of a SELECT: names resolved to slots of
// the joined row, static types known, scans, hash joins and grouping chosen.
#pragma once
#include "platform/db/plan/ValueOps.h"
#include "platform/db/sql/Ast.h"
#include "platform/db/storage/FieldDef.h"
#include <QHash>
#include <QSet>
#include <memory>
#include <vector>

namespace db {
class DbfTable;
}

namespace db::plan {

struct SelectPlan;

enum class Op {
    Const,
    Param,
    Slot,
    Not,
    Neg,
    And,
    Or,
    Cmp,
    Add,
    Sub,
    Mul,
    Div,
    Concat,
    Upper,
    Lower,
    Substring,
    Trim,
    Cast,
    Coalesce,
    Abs,
    Like,
    IsNull,
    Between,
    InList,
    InSelect,
    Exists,
    Scalar
};

enum class Cmp { Eq, Ne, Lt, Le, Gt, Ge };

// A subquery's plan with the result kept when it does not depend on the
// outer row.
struct Subquery {
    std::shared_ptr<SelectPlan> plan;
    bool correlated = false;
    bool cached = false;
    Value scalar;
    int rows = 0;
    QSet<QString> keys; // InSelect: keys of the values
    bool hasNull = false;
    SqlType keyType = SqlType::Unknown;
};

struct Bound {
    Op op = Op::Const;
    SqlType type = SqlType::Unknown;
    FieldDef def; // type letter, width, decimals of the result
    Value constant;
    int slot = -1; // Slot: index in the row; Param: parameter
    int depth = 0; // Slot: 0 this query's row, 1 the outer query's ...
    Cmp cmp = Cmp::Eq;
    bool textual = false; // comparison of texts: NULL counts as ""
    bool negated = false;
    sql::TrimMode trim = sql::TrimMode::Both;
    std::vector<Bound> args;
    std::shared_ptr<Subquery> sub;

    bool isConstantForRow() const; // no slot of depth 0 inside
};

enum class Agg { Count, Sum, Max, Min, Avg, Any };

struct AggSpec {
    QString fn; // COUNT SUM MAX MIN AVG ANY
    Agg kind() const
    {
        if (fn == QLatin1String("COUNT")) return Agg::Count;
        if (fn == QLatin1String("SUM")) return Agg::Sum;
        if (fn == QLatin1String("MAX")) return Agg::Max;
        if (fn == QLatin1String("MIN")) return Agg::Min;
        if (fn == QLatin1String("AVG")) return Agg::Avg;
        return Agg::Any;
    }
    bool star = false;
    bool distinct = false;
    Bound arg;
};

struct SourcePlan {
    QString path;
    std::shared_ptr<DbfTable> table;
    QString alias, tableName;
    QVector<FieldDef> fields;
    int offset = 0;
    sql::JoinType join = sql::JoinType::First;
    QSet<int> needed;             // fields read
    std::vector<Bound> filters;   // conditions on this table alone
    std::vector<Bound> probeKeys; // over earlier tables
    std::vector<Bound> buildKeys; // over this table
    std::vector<SqlType> keyTypes;
    std::vector<Bound> residual; // rest of the join condition
    int lookupField = -1;        // equality served by the table's index
    Bound lookupValue;
};

struct OrderKey {
    int column = -1; // output column, or -1 for a hidden expression
    Bound expr;
    bool desc = false;
};

struct SelectPlan {
    std::vector<SourcePlan> sources;
    int width = 0;            // slots of the joined row
    std::vector<Bound> where; // conditions after the joins
    bool grouped = false;
    std::vector<Bound> groupKeys;
    std::vector<AggSpec> aggs;
    std::vector<Bound> outputs; // over the row, or the group row when grouped
    QVector<FieldDef> columns;
    std::vector<Bound> having;
    std::vector<OrderKey> order;
    bool distinct = false;
};

} // namespace db::plan
