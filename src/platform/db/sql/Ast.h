// The syntax tree of the engine's SQL dialect: expressions, table
// references and the statements the parser produces.
#pragma once
#include "platform/db/Value.h"
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace db::sql {

struct Select;
struct Expr;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<Select>;

enum class ExprKind {
    Literal,   // value; quoted marks a double- or single-quoted text
    Param,     // ? bound parameter, paramIndex
    Column,    // qualifier.name
    Unary,     // op: "NOT", "-", "+"
    Binary,    // op: OR AND = <> < <= > >= + - * / ||
    Function,  // name(args): UPPER, LOWER, SUBSTRING, COALESCE ...
    Aggregate, // name(args) / COUNT(*): COUNT SUM MAX MIN AVG
    Cast,      // CAST(arg AS castType)
    Trim,      // TRIM([BOTH|LEADING|TRAILING] [chars] FROM arg)
    Like,      // args[0] [NOT] LIKE args[1]
    IsNull,    // args[0] IS [NOT] NULL
    Between,   // args[0] [NOT] BETWEEN args[1] AND args[2]
    InList,    // args[0] [NOT] IN (args[1..])
    InSelect,  // args[0] [NOT] IN (subquery)
    Exists,    // [NOT] EXISTS (subquery)
    Subquery,  // (SELECT ...) as a scalar
};

enum class TrimMode { Both, Leading, Trailing };

// A column type as written in CREATE/ALTER TABLE and CAST.
struct TypeName {
    QString name;       // CHAR, DECIMAL, DATE, FLOAT, INTEGER ...
    char dbfType = 'C'; // resulting dBASE type
    int width = 0;
    int decimals = 0;
};

struct Expr {
    ExprKind kind = ExprKind::Literal;
    int pos = 0;         // offset in the statement text
    Value value;         // Literal
    bool quoted = false; // Literal written as a quoted text
    int paramIndex = -1; // Param
    QString qualifier;   // Column: table name or alias ("" if none)
    QString name;        // Column name; Function/Aggregate name (upper case)
    QString op;          // Unary/Binary operator (upper case)
    std::vector<ExprPtr> args;
    SelectPtr subquery;                 // InSelect, Exists, Subquery
    bool negated = false;               // NOT LIKE / NOT IN / IS NOT NULL / NOT BETWEEN / NOT EXISTS
    bool star = false;                  // COUNT(*)
    bool distinct = false;              // COUNT(DISTINCT x)
    TypeName castType;                  // Cast
    TrimMode trimMode = TrimMode::Both; // Trim: args[0] the text, args[1] the characters if given
    int height = 1;                     // longest path down to a leaf, this node included
};

struct TableRef {
    QString name;        // file path or short name as written
    bool quoted = false; // written in double quotes
    QString alias;
    int pos = 0;
};

enum class JoinType { First, Comma, Inner, Left, Right, Full };

struct FromItem {
    JoinType join = JoinType::First;
    TableRef table;
    ExprPtr on; // Inner/Left/Right/Full
};

struct SelectItem {
    ExprPtr expr; // null for * and q.*
    QString alias;
    bool star = false;
    QString starQualifier;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
    int pos = 0;
};

struct ColumnDef {
    QString name;
    TypeName type;
};

struct AlterAction {
    bool add = false; // ADD col type, else DROP col
    ColumnDef column;
};

struct Assignment {
    QString qualifier;
    QString column;
    ExprPtr value;
    int pos = 0;
};

enum class StatementKind { Select, Insert, Update, Delete, CreateTable, AlterTable, DropTable };

struct Statement {
    StatementKind kind = StatementKind::Select;
    SelectPtr select;                       // Select; Insert ... SELECT
    TableRef table;                         // target of the writing statements
    QStringList columns;                    // Insert column list
    std::vector<std::vector<ExprPtr>> rows; // Insert VALUES rows
    std::vector<Assignment> assignments;    // Update
    ExprPtr where;                          // Update/Delete
    std::vector<ColumnDef> columnDefs;      // Create
    std::vector<AlterAction> actions;       // Alter
    int paramCount = 0;
};

} // namespace db::sql
