// Predicates as a small typed expression tree.
//
//   using cd::Expression;
//   auto p = Expression::keyPath("parent.docID") == Expression::variable("DOCID") &&
//            Expression::keyPath("docDetail.dataSize") >= 0;
//
// A key path names an attribute or a relationship, optionally reached through
// to-one relationships ("docDetail.rootFolderDetail.docType"). A predicate is
// run by the store (values are always bound, never written into SQL text) or,
// for records changed in memory, evaluated on the records; both give the same
// answer. Equality is nil-safe ("x == nil" holds for a missing value, "x != 5"
// holds for it too); an ordering or text comparison with a missing value does
// not hold, and neither does its negation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/coredata/ManagedObjectID.h"
#include "platform/foundation/Value.h"

namespace cd {

class Predicate;

enum class ComparisonOperator {
  EqualTo,
  NotEqualTo,
  LessThan,
  LessThanOrEqualTo,
  GreaterThan,
  GreaterThanOrEqualTo,
  In,          // right side: an array
  BeginsWith,  // text only
  EndsWith,
  Contains,
};

// Options of a comparison ("[c]").
enum ComparisonOptions : unsigned {
  NoComparisonOptions = 0,
  CaseInsensitivePredicateOption = 1,
};

class Expression {
 public:
  enum class Kind { KeyPath, Constant, Variable, ObjectID };

  static Expression keyPath(std::string path);
  static Expression constant(ns::Value value);
  // A substitution variable of a fetch template ("$DOCID" is variable("DOCID")).
  static Expression variable(std::string name);
  // A record, for comparisons with a relationship ("parent == folder").
  static Expression objectID(ManagedObjectID id);

  Kind kind() const { return kind_; }
  // The key path, or the variable's name.
  const std::string& name() const { return name_; }
  const ns::Value& constantValue() const { return value_; }
  const ManagedObjectID& objectIDValue() const { return id_; }
  std::string description() const;

  Predicate beginsWith(const Expression& rhs, unsigned options = NoComparisonOptions) const;
  Predicate beginsWith(const ns::Value& rhs, unsigned options = NoComparisonOptions) const;
  Predicate endsWith(const Expression& rhs, unsigned options = NoComparisonOptions) const;
  Predicate endsWith(const ns::Value& rhs, unsigned options = NoComparisonOptions) const;
  Predicate contains(const Expression& rhs, unsigned options = NoComparisonOptions) const;
  Predicate contains(const ns::Value& rhs, unsigned options = NoComparisonOptions) const;
  Predicate in(const Expression& rhs, unsigned options = NoComparisonOptions) const;
  Predicate in(const ns::Array& values, unsigned options = NoComparisonOptions) const;
  Predicate equalTo(const Expression& rhs, unsigned options) const;
  Predicate equalTo(const ns::Value& rhs, unsigned options) const;

 private:
  Kind kind_ = Kind::Constant;
  std::string name_;
  ns::Value value_;
  ManagedObjectID id_;
};

Predicate operator==(const Expression& a, const Expression& b);
Predicate operator!=(const Expression& a, const Expression& b);
Predicate operator<(const Expression& a, const Expression& b);
Predicate operator<=(const Expression& a, const Expression& b);
Predicate operator>(const Expression& a, const Expression& b);
Predicate operator>=(const Expression& a, const Expression& b);
Predicate operator==(const Expression& a, const ns::Value& b);
Predicate operator!=(const Expression& a, const ns::Value& b);
Predicate operator<(const Expression& a, const ns::Value& b);
Predicate operator<=(const Expression& a, const ns::Value& b);
Predicate operator>(const Expression& a, const ns::Value& b);
Predicate operator>=(const Expression& a, const ns::Value& b);

class Predicate {
 public:
  enum class Kind { True, False, Comparison, And, Or, Not };

  static Predicate truePredicate();
  static Predicate falsePredicate();
  static Predicate comparison(Expression lhs, ComparisonOperator op, Expression rhs,
                              unsigned options = NoComparisonOptions);
  static Predicate andPredicateWithSubpredicates(std::vector<Predicate> subpredicates);
  static Predicate orPredicateWithSubpredicates(std::vector<Predicate> subpredicates);
  static Predicate notPredicateWithSubpredicate(Predicate subpredicate);

  Kind kind() const;
  // Comparison parts (meaningless for other kinds).
  const Expression& leftExpression() const;
  const Expression& rightExpression() const;
  ComparisonOperator predicateOperatorType() const;
  unsigned options() const;
  // And / Or / Not parts.
  const std::vector<Predicate>& subpredicates() const;

  // The variables used, each once, in the order met.
  std::vector<std::string> variableNames() const;
  // Every variable replaced by the constant of that name; nothing when one has
  // no value (its name in *missing).
  std::optional<Predicate> predicateWithSubstitutionVariables(const ns::Dictionary& variables,
                                                              std::string* missing = nullptr) const;
  // A readable form for logs ("parent.docID == $DOCID AND ...").
  std::string predicateFormat() const;

  friend Predicate operator&&(const Predicate& a, const Predicate& b);
  friend Predicate operator||(const Predicate& a, const Predicate& b);
  friend Predicate operator!(const Predicate& a);

 private:
  struct Node;
  explicit Predicate(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
};

}  // namespace cd
