// Internal to the object store: a fetch request resolved against the model.
// The SQL text holds only quoted model names and "?" placeholders; every
// value of the request is in the bindings.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectID.h"
#include "platform/coredata/StoredValues.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace cd::detail {

// "name" with any quote doubled; the name is a checked model name anyway.
std::string quoteName(const std::string& name);
// The column of a property. SQLite ignores case in column names and models
// hold names that differ only in case ("docType" and "doctype"), so every
// upper-case letter becomes "_" and the letter, and "_" becomes "__".
std::string columnName(const std::string& propertyName);
// quoteName(columnName(..)).
std::string column(const std::string& propertyName);

// A key path: zero or more to-one steps, then an attribute or a to-one
// relationship.
struct ResolvedPath {
  std::vector<const RelationshipDescription*> steps;
  const AttributeDescription* attribute = nullptr;
  const RelationshipDescription* relationship = nullptr;
  std::string sql;  // the column expression
};

struct Condition {
  enum class Kind { True, False, Compare, And, Or, Not };
  enum class Right { Constant, Constants, Path, Object };
  Kind kind = Kind::True;
  ComparisonOperator op = ComparisonOperator::EqualTo;
  bool caseInsensitive = false;
  ResolvedPath lhs;
  Right right = Right::Constant;
  ns::Value constant;               // as compared in memory (Nil for nil)
  std::vector<ns::Value> constants;  // for IN
  ResolvedPath rhs;
  ManagedObjectID object;
  std::vector<Condition> children;
};

// A relationship step joined into the query.
struct Join {
  std::string alias;
  const EntityDescription* entity = nullptr;
};

struct SortKey {
  ResolvedPath path;
  Collation collation = Collation::Binary;
  bool ascending = true;
};

struct CompiledQuery {
  const EntityDescription* entity = nullptr;
  std::string from;   // FROM "E" t0 LEFT JOIN ...
  std::string where;  // empty: every row
  std::vector<ns::Value> bindings;
  std::string orderBy;  // ORDER BY ..., t0._pk
  std::vector<std::string> sortColumns;
  std::vector<SortKey> sortKeys;
  std::optional<Condition> condition;  // nothing: every row
  std::vector<Join> joins;
  std::set<const EntityDescription*> entities;  // every entity the query reads
};

bool compileQuery(const EntityDescription& entity, const std::optional<Predicate>& predicate,
                  const std::vector<SortDescriptor>& sorts, const std::string& storeIdentifier, CompiledQuery& out,
                  ns::ErrorPtr* error);

}  // namespace cd::detail
