/*
 * Builds predicate trees out of small expressions, then lists their variables, fills them in and
 * prints them. The comparison operators and Expression's text, IN and equality methods end in
 * Predicate::comparison, and &&, || and ! combine the results through the three subpredicate
 * factories. Each factory fills a fresh Node and hands it over as const, so a tree does not change
 * afterwards and copies of a Predicate can share it. Substitution relies on this: it returns a new
 * tree and leaves the one with the variables ready for the next set of values.
 */
#include "platform/coredata/Predicate.h"

#include <algorithm>

namespace cd {

// One struct serves every kind: comparison() fills lhs, rhs, op and options, while And, Or and Not
// fill children. The rest keeps its defaults, so leftExpression() on an And returns a default
// expression instead of failing.
struct Predicate::Node {
  Kind kind = Kind::True;
  Expression lhs;
  Expression rhs;
  ComparisonOperator op = ComparisonOperator::EqualTo;
  unsigned options = 0;
  std::vector<Predicate> children;
};

Expression Expression::keyPath(std::string path) {
  Expression e;
  e.kind_ = Kind::KeyPath;
  e.name_ = std::move(path);
  return e;
}

Expression Expression::constant(ns::Value value) {
  Expression e;
  e.kind_ = Kind::Constant;
  e.value_ = std::move(value);
  return e;
}

Expression Expression::variable(std::string name) {
  Expression e;
  e.kind_ = Kind::Variable;
  e.name_ = std::move(name);
  return e;
}

Expression Expression::objectID(ManagedObjectID id) {
  Expression e;
  e.kind_ = Kind::ObjectID;
  e.id_ = std::move(id);
  return e;
}

std::string Expression::description() const {
  switch (kind_) {
    case Kind::KeyPath:
      return name_;
    case Kind::Variable:
      return "$" + name_;
    case Kind::ObjectID: {
      std::string out = "<";
      out += id_.description();
      out += ">";
      return out;
    }
    case Kind::Constant:
      // Nil is tested before the other forms so that a missing value prints as the word nil,
      // without quotes.
      if (value_.isNilOrNull()) return "nil";
      if (value_.isString()) return "\"" + value_.string() + "\"";
      return value_.description();
  }
  return {};
}

Predicate Expression::beginsWith(const Expression& rhs, unsigned options) const {
  return Predicate::comparison(*this, ComparisonOperator::BeginsWith, rhs, options);
}
Predicate Expression::beginsWith(const ns::Value& rhs, unsigned options) const {
  return beginsWith(constant(rhs), options);
}
Predicate Expression::endsWith(const Expression& rhs, unsigned options) const {
  return Predicate::comparison(*this, ComparisonOperator::EndsWith, rhs, options);
}
Predicate Expression::endsWith(const ns::Value& rhs, unsigned options) const {
  return endsWith(constant(rhs), options);
}
Predicate Expression::contains(const Expression& rhs, unsigned options) const {
  return Predicate::comparison(*this, ComparisonOperator::Contains, rhs, options);
}
Predicate Expression::contains(const ns::Value& rhs, unsigned options) const {
  return contains(constant(rhs), options);
}
Predicate Expression::in(const Expression& rhs, unsigned options) const {
  return Predicate::comparison(*this, ComparisonOperator::In, rhs, options);
}
// The whole array becomes one constant expression, not one comparison per element; the query
// compiler takes it apart again.
Predicate Expression::in(const ns::Array& values, unsigned options) const {
  return Predicate::comparison(*this, ComparisonOperator::In, constant(ns::Value(values)), options);
}
// The way to an equality with options, since operator== has no place for them.
Predicate Expression::equalTo(const Expression& rhs, unsigned options) const {
  return Predicate::comparison(*this, ComparisonOperator::EqualTo, rhs, options);
}
Predicate Expression::equalTo(const ns::Value& rhs, unsigned options) const {
  return equalTo(constant(rhs), options);
}

// Each use defines two overloads, one against an expression and one that wraps a plain value as a
// constant. They return a Predicate, not a bool, so == on two expressions builds a comparison and
// cannot test whether they are the same.
#define CD_COMPARISON(sym, op)                                                      \
  Predicate operator sym(const Expression& a, const Expression& b) {                \
    return Predicate::comparison(a, ComparisonOperator::op, b);                     \
  }                                                                                 \
  Predicate operator sym(const Expression& a, const ns::Value& b) {                 \
    return Predicate::comparison(a, ComparisonOperator::op, Expression::constant(b)); \
  }
CD_COMPARISON(==, EqualTo)
CD_COMPARISON(!=, NotEqualTo)
CD_COMPARISON(<, LessThan)
CD_COMPARISON(<=, LessThanOrEqualTo)
CD_COMPARISON(>, GreaterThan)
CD_COMPARISON(>=, GreaterThanOrEqualTo)
#undef CD_COMPARISON

Predicate Predicate::truePredicate() {
  auto n = std::make_shared<Node>();
  n->kind = Kind::True;
  return Predicate(n);
}

Predicate Predicate::falsePredicate() {
  auto n = std::make_shared<Node>();
  n->kind = Kind::False;
  return Predicate(n);
}

Predicate Predicate::comparison(Expression lhs, ComparisonOperator op, Expression rhs, unsigned options) {
  auto n = std::make_shared<Node>();
  n->kind = Kind::Comparison;
  n->lhs = std::move(lhs);
  n->rhs = std::move(rhs);
  n->op = op;
  n->options = options;
  return Predicate(n);
}

// An empty list is allowed and counts as true, as predicateFormat() and the query compiler both
// treat it; an empty Or counts as false.
Predicate Predicate::andPredicateWithSubpredicates(std::vector<Predicate> subpredicates) {
  auto n = std::make_shared<Node>();
  n->kind = Kind::And;
  n->children = std::move(subpredicates);
  return Predicate(n);
}

Predicate Predicate::orPredicateWithSubpredicates(std::vector<Predicate> subpredicates) {
  auto n = std::make_shared<Node>();
  n->kind = Kind::Or;
  n->children = std::move(subpredicates);
  return Predicate(n);
}

// The only factory for Not, and it stores exactly one child. Code that reads children.front() of a
// Not depends on that.
Predicate Predicate::notPredicateWithSubpredicate(Predicate subpredicate) {
  auto n = std::make_shared<Node>();
  n->kind = Kind::Not;
  n->children.push_back(std::move(subpredicate));
  return Predicate(n);
}

Predicate::Kind Predicate::kind() const { return node_->kind; }
const Expression& Predicate::leftExpression() const { return node_->lhs; }
const Expression& Predicate::rightExpression() const { return node_->rhs; }
ComparisonOperator Predicate::predicateOperatorType() const { return node_->op; }
unsigned Predicate::options() const { return node_->options; }
const std::vector<Predicate>& Predicate::subpredicates() const { return node_->children; }

// Operands that are already And are opened up, so a && b && c gives one And with three children
// rather than a nested pair. Order is kept, which also fixes the order of variables, printed text
// and SQL bindings. As an overloaded operator it evaluates both sides; there is no short circuit.
Predicate operator&&(const Predicate& a, const Predicate& b) {
  std::vector<Predicate> parts;
  for (const Predicate* p : {&a, &b}) {
    if (p->kind() == Predicate::Kind::And)
      parts.insert(parts.end(), p->subpredicates().begin(), p->subpredicates().end());
    else
      parts.push_back(*p);
  }
  return Predicate::andPredicateWithSubpredicates(std::move(parts));
}

Predicate operator||(const Predicate& a, const Predicate& b) {
  std::vector<Predicate> parts;
  for (const Predicate* p : {&a, &b}) {
    // Only an Or is flattened here. An And operand stays a single child, which keeps the grouping
    // of (a && b) || c.
    if (p->kind() == Predicate::Kind::Or)
      parts.insert(parts.end(), p->subpredicates().begin(), p->subpredicates().end());
    else
      parts.push_back(*p);
  }
  return Predicate::orPredicateWithSubpredicates(std::move(parts));
}

Predicate operator!(const Predicate& a) { return Predicate::notPredicateWithSubpredicate(a); }

// Walks the tree depth first, left side before right. The linear search keeps the first-met order
// that a set would lose.
std::vector<std::string> Predicate::variableNames() const {
  std::vector<std::string> names;
  auto add = [&](const Expression& e) {
    if (e.kind() == Expression::Kind::Variable && std::find(names.begin(), names.end(), e.name()) == names.end())
      names.push_back(e.name());
  };
  if (kind() == Kind::Comparison) {
    add(node_->lhs);
    add(node_->rhs);
  }
  // A child removes duplicates only within itself, so names are checked again when merged:
  // children using A, B and B, C give A, B, C.
  for (const auto& child : node_->children)
    for (auto& name : child.variableNames())
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

// Rebuilds the tree from the leaves up and stops at the first variable without a value, so
// *missing names that one only. On success *missing is left untouched.
std::optional<Predicate> Predicate::predicateWithSubstitutionVariables(const ns::Dictionary& variables,
                                                                      std::string* missing) const {
  auto substitute = [&](const Expression& e) -> std::optional<Expression> {
    if (e.kind() != Expression::Kind::Variable) return e;
    const ns::Value* v = variables.find(e.name());
    // Only an absent entry counts as missing; the value found is used whatever it holds.
    if (!v) {
      if (missing) *missing = e.name();
      return std::nullopt;
    }
    return Expression::constant(*v);
  };
  switch (kind()) {
    case Kind::True:
    // Nothing to replace, so the result shares this node.
    case Kind::False:
      return *this;
    case Kind::Comparison: {
      auto lhs = substitute(node_->lhs);
      if (!lhs) return std::nullopt;
      auto rhs = substitute(node_->rhs);
      if (!rhs) return std::nullopt;
      return comparison(std::move(*lhs), node_->op, std::move(*rhs), node_->options);
    }
    case Kind::And:
    case Kind::Or:
    case Kind::Not: {
      auto n = std::make_shared<Node>();
      n->kind = kind();
      // Children are replaced one for one and in order, so a Not still has its single child
      // afterwards.
      for (const auto& child : node_->children) {
        auto c = child.predicateWithSubstitutionVariables(variables, missing);
        if (!c) return std::nullopt;
        n->children.push_back(std::move(*c));
      }
      return Predicate(n);
    }
  }
  return std::nullopt;
}

std::string Predicate::predicateFormat() const {
  // Indexed by the numeric value of ComparisonOperator, so the order here must match the enum; a
  // new operator needs its entry at the same position.
  static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "IN", "BEGINSWITH", "ENDSWITH", "CONTAINS"};
  switch (kind()) {
    case Kind::True:
      return "TRUEPREDICATE";
    case Kind::False:
      return "FALSEPREDICATE";
    case Kind::Comparison: {
      std::string op = ops[static_cast<int>(node_->op)];
      if (node_->options & CaseInsensitivePredicateOption) op += "[c]";
      return node_->lhs.description() + " " + op + " " + node_->rhs.description();
    }
    case Kind::Not:
      return "NOT (" + node_->children.front().predicateFormat() + ")";
    case Kind::And:
    case Kind::Or: {
      std::string out;
      // Each child gets its own parentheses, so mixed And and Or read without precedence rules: (a
      // == 1) AND ((b == 2) OR (c == 3)).
      for (const auto& child : node_->children) {
        if (!out.empty()) out += kind() == Kind::And ? " AND " : " OR ";
        out += "(";
        out += child.predicateFormat();
        out += ")";
      }
      return out.empty() ? (kind() == Kind::And ? "TRUEPREDICATE" : "FALSEPREDICATE") : out;
    }
  }
  return {};
}

}  // namespace cd
