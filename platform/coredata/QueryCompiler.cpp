/*
 * Turns a predicate and sort descriptors into SQL text, bound values and a Condition tree that
 * mirrors the predicate for use in memory. compileQuery drives one Compiler, which walks the
 * predicate first and the sorts second. Both resolve key paths against the model, and each
 * relationship step that needs another table adds a join shared by the whole query. The FROM text
 * is therefore put together last. Values are bound in the order their placeholders are written,
 * and the first failure stores a message and returns false through all callers.
 */
#include "platform/coredata/QueryCompiler.h"

#include <map>

#include "platform/coredata/CoreDataError.h"

namespace cd::detail {

// A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
std::string quoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// The mapping is reversible, so two different names never share a column: docType gives doc_type,
// doc_type gives doc__type, and doctype stays as it is. Only ASCII letters are changed; other
// bytes pass through.
std::string columnName(const std::string& propertyName) {
  std::string out;
  for (char c : propertyName) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

std::string column(const std::string& propertyName) { return quoteName(columnName(propertyName)); }

namespace {

bool isTextOperation(ComparisonOperator op) {
  return op == ComparisonOperator::BeginsWith || op == ComparisonOperator::EndsWith ||
         op == ComparisonOperator::Contains;
}

// The operator to use once the two sides are swapped: 5 < x becomes x > 5. This is not negation,
// which would give x <= 5. Equality is symmetric and stays unchanged.
ComparisonOperator mirrored(ComparisonOperator op) {
  switch (op) {
    case ComparisonOperator::LessThan:
      return ComparisonOperator::GreaterThan;
    case ComparisonOperator::LessThanOrEqualTo:
      return ComparisonOperator::GreaterThanOrEqualTo;
    case ComparisonOperator::GreaterThan:
      return ComparisonOperator::LessThan;
    case ComparisonOperator::GreaterThanOrEqualTo:
      return ComparisonOperator::LessThanOrEqualTo;
    default:
      return op;
  }
}

// IS and IS NOT treat NULL as an ordinary value, so x IS NOT 5 holds for a missing x, where !=
// would give NULL. The ordering operators do give NULL, and NOT of NULL is still NULL, so neither
// form selects the row. IN and the text operations return nullptr and must be handled before this
// is called.
const char* sqlOperator(ComparisonOperator op) {
  switch (op) {
    case ComparisonOperator::EqualTo:
      return " IS ";
    case ComparisonOperator::NotEqualTo:
      return " IS NOT ";
    case ComparisonOperator::LessThan:
      return " < ";
    case ComparisonOperator::LessThanOrEqualTo:
      return " <= ";
    case ComparisonOperator::GreaterThan:
      return " > ";
    case ComparisonOperator::GreaterThanOrEqualTo:
      return " >= ";
    default:
      return nullptr;
  }
}

// The first argument of cd_match. Contains is the default branch, so callers check
// isTextOperation() first.
int textOperationCode(ComparisonOperator op) {
  switch (op) {
    case ComparisonOperator::BeginsWith:
      return static_cast<int>(TextOperation::BeginsWith);
    case ComparisonOperator::EndsWith:
      return static_cast<int>(TextOperation::EndsWith);
    default:
      return static_cast<int>(TextOperation::Contains);
  }
}

// Serves a single query. It keeps references to the entity, the store identifier and the result,
// so all three must outlive it, and its join table assumes that nobody else adds to q_.joins.
class Compiler {
 public:
  Compiler(const EntityDescription& root, const std::string& storeIdentifier, CompiledQuery& q)
      : root_(root), store_(storeIdentifier), q_(q) {}

  std::string message;

  // Follows a dotted path from the root entity and leaves in out.sql the column to compare. For
  // docDetail.rootFolderDetail.docType, when both steps are to-one, docDetail is joined as t1 and
  // docDetail.rootFolderDetail as t2, giving t2."doc_type" if these are the query's first joins.
  // On success exactly one of out.attribute and out.relationship is set, which callers use to tell
  // the two apart.
  bool resolve(const std::string& keyPath, ResolvedPath& out) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
      std::size_t dot = keyPath.find('.', start);
      parts.push_back(keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    const EntityDescription* entity = &root_;
    std::string alias = "t0";
    std::string prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      bool last = i + 1 == parts.size();
      // Catches an empty path as well as a leading, trailing or doubled dot, since the split above
      // yields an empty string for each.
      if (part.empty()) return fail("the key path \"" + keyPath + "\" has an empty part");
      // An attribute can only end a path; any earlier part has to be a relationship.
      if (last) {
        if (const AttributeDescription* a = entity->attributeNamed(part)) {
          out.attribute = a;
          out.sql = alias + "." + column(a->name());
          return true;
        }
      }
      const RelationshipDescription* r = entity->relationshipNamed(part);
      if (!r) return fail(entity->name() + " has no property \"" + part + "\" (key path \"" + keyPath + "\")");
      if (r->isToMany())
        return fail("the key path \"" + keyPath + "\" goes through the to-many relationship " + part);
      // The prefix is the path walked so far and identifies the join, so it must include this part
      // before join() is called.
      prefix += (prefix.empty() ? "" : ".") + part;
      // The key is already a column of the current table, so comparing the relationship itself
      // needs no join.
      if (last && r->storesForeignKey()) {
        out.relationship = r;
        out.sql = alias + "." + column(r->name());
        return true;
      }
      alias = join(prefix, alias, *r);
      entity = r->destinationEntity();
      if (last) {
        out.relationship = r;
        // The key is kept on the other side, so the joined row's own key stands for the
        // relationship; it is NULL when there is no such row.
        out.sql = alias + "._pk";
        return true;
      }
      out.steps.push_back(r);
    }
    return fail("the key path \"" + keyPath + "\" is empty");
  }

  // Fills c and sql side by side, so the in-memory condition and the SQL keep the same shape.
  // Children must be compiled in the order their text is appended, because compiling pushes the
  // bindings.
  bool compile(const Predicate& p, Condition& c, std::string& sql) {
    switch (p.kind()) {
      case Predicate::Kind::True:
        c.kind = Condition::Kind::True;
        sql = "1";
        return true;
      case Predicate::Kind::False:
        c.kind = Condition::Kind::False;
        sql = "0";
        return true;
      case Predicate::Kind::And:
      case Predicate::Kind::Or: {
        bool isAnd = p.kind() == Predicate::Kind::And;
        c.kind = isAnd ? Condition::Kind::And : Condition::Kind::Or;
        // Without children there would be only "()", which is not valid SQL; an empty And is true
        // and an empty Or false.
        if (p.subpredicates().empty()) {
          sql = isAnd ? "1" : "0";
          return true;
        }
        sql = "(";
        for (const auto& sub : p.subpredicates()) {
          Condition child;
          std::string part;
          if (!compile(sub, child, part)) return false;
          // A size above 1 means something follows the opening parenthesis. This works because no
          // compiled child has empty text.
          if (sql.size() > 1) sql += isAnd ? " AND " : " OR ";
          sql += part;
          c.children.push_back(std::move(child));
        }
        sql += ")";
        return true;
      }
      case Predicate::Kind::Not: {
        c.kind = Condition::Kind::Not;
        Condition child;
        std::string part;
        if (!compile(p.subpredicates().front(), child, part)) return false;
        c.children.push_back(std::move(child));
        sql = "(NOT " + part + ")";
        return true;
      }
      case Predicate::Kind::Comparison:
        return compileComparison(p, c, sql);
    }
    return fail("unknown predicate");
  }

  // Adds one ORDER BY term and the matching entries in sortColumns and sortKeys, which stay
  // parallel. The path is resolved with the same joins as the predicate, so sorting by a related
  // attribute may add a join or reuse one.
  bool compileSort(const SortDescriptor& s) {
    SortKey key;
    if (!resolve(s.key(), key.path)) return false;
    if (!key.path.attribute) return fail("cannot sort by the relationship \"" + s.key() + "\"");
    if (key.path.attribute->attributeType() == AttributeType::Transformable)
      return fail("cannot sort by the transformable attribute \"" + s.key() + "\"");
    key.ascending = s.ascending();
    // The comparator matters only for text; other types sort by their stored values.
    key.collation = key.path.attribute->attributeType() == AttributeType::String ? collationFor(s.comparator())
                                                                                  : Collation::Binary;
    std::string term = key.path.sql;
    if (const char* name = collationName(key.collation)) term += std::string(" COLLATE ") + name;
    term += key.ascending ? " ASC" : " DESC";
    q_.orderBy += (q_.orderBy.empty() ? "ORDER BY " : ", ") + term;
    q_.sortColumns.push_back(key.path.sql);
    // Has to come last, as moving the key would empty the path that the lines above read.
    q_.sortKeys.push_back(std::move(key));
    return true;
  }

  std::string joinsSql;

 private:
  bool fail(std::string why) {
    message = std::move(why);
    return false;
  }

  // Returns the alias for a relationship step, adding the join on first use. Conditions on
  // docDetail.dataSize and docDetail.docType thus read the same row through one alias. New steps
  // are appended after the ones they start from, so the ON clause refers only to aliases already
  // introduced.
  std::string join(const std::string& prefix, const std::string& from, const RelationshipDescription& r) {
    auto it = joinByPrefix_.find(prefix);
    if (it != joinByPrefix_.end()) return q_.joins[it->second].alias;
    std::string alias = "t";
    // The root table is t0, so the first join becomes t1.
    alias += std::to_string(q_.joins.size() + 1);
    const EntityDescription* dest = r.destinationEntity();
    std::string table = quoteName(dest->name());
    // LEFT JOIN keeps rows without a related record and reads their columns as NULL. An inner join
    // would drop them, and a test for nil through the relationship could not find them.
    if (r.storesForeignKey()) {
      joinsSql += " LEFT JOIN " + table + " " + alias + " ON " + alias + "._pk = " + from + "." + column(r.name());
    } else {
      // The other side keeps the key; a damaged store may hold two rows for
      // one link, so the first one stands for it and no row is doubled.
      joinsSql += " LEFT JOIN " + table + " " + alias + " ON " + alias + "._pk = (SELECT s._pk FROM " + table +
                  " s WHERE s." + column(r.inverseRelationship()->name()) + " = " + from +
                  "._pk ORDER BY s._pk LIMIT 1)";
    }
    // Stored before the push, so the size is the index the new join is about to take.
    joinByPrefix_.emplace(prefix, q_.joins.size());
    q_.joins.push_back(Join{alias, dest});
    q_.entities.insert(dest);
    return alias;
  }

  // The bound form of a record for a comparison with a relationship: its key
  // in this store, or a key no row has.
  ns::Value objectKey(const ManagedObjectID& id, const RelationshipDescription& r) {
    // A null id is bound as nil and so matches an empty relationship. The -1 below matches no row
    // with EqualTo, but with NotEqualTo it lets every row through, since no relationship points to
    // that record.
    if (id.isNull()) return {};
    if (id.isTemporaryID() || id.storeIdentifier() != store_ ||
        id.entityName() != r.destinationEntity()->name())
      return ns::Value(-1);
    return ns::Value(static_cast<long long>(id.primaryKey()));
  }

  // Puts the key path on the left, resolves it, then branches on what stands on the right. Each
  // branch writes its placeholders and pushes its bindings together, so the two counts stay equal.
  bool compileComparison(const Predicate& p, Condition& c, std::string& sql) {
    // Read where the predicate keeps them: a list of ids may hold thousands.
    const Expression* lhsExpression = &p.leftExpression();
    const Expression* rhsExpression = &p.rightExpression();
    ComparisonOperator op = p.predicateOperatorType();
    // Variables have to be replaced before compiling, through
    // predicateWithSubstitutionVariables().
    for (const Expression* e : {lhsExpression, rhsExpression})
      if (e->kind() == Expression::Kind::Variable)
        return fail("the predicate needs a value for $" + e->name() + " (" + p.predicateFormat() + ")");
    if (lhsExpression->kind() != Expression::Kind::KeyPath) {
      if (rhsExpression->kind() != Expression::Kind::KeyPath)
        return fail("a comparison needs a key path (" + p.predicateFormat() + ")");
      // These operations have no mirrored form, so swapping the sides would change their meaning.
      if (op == ComparisonOperator::In || isTextOperation(op))
        return fail("the key path must come first in " + p.predicateFormat());
      std::swap(lhsExpression, rhsExpression);
      op = mirrored(op);
    }
    const Expression& left = *lhsExpression;
    const Expression& right = *rhsExpression;
    c.kind = Condition::Kind::Compare;
    c.op = op;
    c.caseInsensitive = (p.options() & CaseInsensitivePredicateOption) != 0;
    if (!resolve(left.name(), c.lhs)) return false;
    const AttributeDescription* attribute = c.lhs.attribute;
    // Only a refusal spells the predicate out: a list of thousands of ids
    // would cost more to print than to look up.
    const auto failWith = [&](const char* why) { return fail(why + (" (" + p.predicateFormat() + ")")); };

    // From here on attribute is null for a relationship. This block returns on every path, so the
    // code after it can use attribute without a check.
    if (c.lhs.relationship) {
      if (op != ComparisonOperator::EqualTo && op != ComparisonOperator::NotEqualTo)
        return failWith("a relationship can only be compared for equality");
      if (right.kind() == Expression::Kind::ObjectID) {
        c.right = Condition::Right::Object;
        c.object = right.objectIDValue();
      } else if (right.kind() == Expression::Kind::Constant && right.constantValue().isNilOrNull()) {
        c.right = Condition::Right::Constant;
      } else {
        return failWith("a relationship can only be compared with a record or nil");
      }
      // Nil needs no special text: with nil bound, IS ? finds rows without a related record and IS
      // NOT ? those with one.
      sql = "(" + c.lhs.sql + sqlOperator(op) + "?)";
      q_.bindings.push_back(c.right == Condition::Right::Object ? objectKey(c.object, *c.lhs.relationship)
                                                                 : ns::Value());
      return true;
    }
    if (right.kind() == Expression::Kind::ObjectID) return failWith("an attribute cannot equal a record");

    AttributeType type = attribute->attributeType();
    bool isText = type == AttributeType::String;
    if (type == AttributeType::Transformable &&
        !(right.kind() == Expression::Kind::Constant && right.constantValue().isNilOrNull() &&
          (op == ComparisonOperator::EqualTo || op == ComparisonOperator::NotEqualTo)))
      return failWith("a transformable attribute can only be tested for nil");
    // The collation is attached to the left side because SQLite takes the collation of an IN from
    // its left operand. The cd_match calls use the bare column instead and receive case folding as
    // a flag.
    std::string lhs = c.lhs.sql;
    if (c.caseInsensitive && isText) lhs += " COLLATE CD_CASEFOLD";

    if (right.kind() == Expression::Kind::KeyPath) {
      c.right = Condition::Right::Path;
      // Resolved after the left path, with the same join table, so both sides can share steps.
      if (!resolve(right.name(), c.rhs)) return false;
      if (!c.rhs.attribute) return failWith("an attribute cannot be compared with a relationship");
      if (op == ComparisonOperator::In) return failWith("IN needs a list of values");
      if (isTextOperation(op)) {
        if (!isText || c.rhs.attribute->attributeType() != AttributeType::String)
          return failWith("BEGINSWITH, ENDSWITH and CONTAINS compare texts");
        sql = "cd_match(" + std::to_string(textOperationCode(op)) + ", " + (c.caseInsensitive ? "1" : "0") + ", " +
              c.lhs.sql + ", " + c.rhs.sql + ")";
        return true;
      }
      sql = "(" + lhs + sqlOperator(op) + c.rhs.sql + ")";
      return true;
    }

    const ns::Value& value = right.constantValue();
    if (op == ComparisonOperator::In) {
      c.right = Condition::Right::Constants;
      const ns::Array* list = value.arrayPtr();
      if (!list) return failWith("IN needs a list of values");
      for (const auto& element : *list) {
        ns::Value v = constantForAttribute(type, element);
        // Nil elements are left out: a NULL in the list would make a negated IN unknown for every
        // row that matches nothing else, and no such row would be selected.
        if (!v.isNilOrNull()) c.constants.push_back(std::move(v));
      }
      if (c.constants.empty()) {
        // No usable values means nothing can match, so the condition is a plain 0 with no
        // bindings.
        sql.assign(1, '0');
        return true;
      }
      sql = "(" + lhs + " IN (";
      for (std::size_t i = 0; i < c.constants.size(); ++i) {
        // Three values give (?, ?, ?), with one binding pushed for each.
        sql += i ? ", ?" : "?";
        q_.bindings.push_back(sqlConstant(c.constants[i]));
      }
      sql += "))";
      return true;
    }
    c.right = Condition::Right::Constant;
    if (isTextOperation(op)) {
      if (!isText) return failWith("BEGINSWITH, ENDSWITH and CONTAINS compare texts");
      if (!value.isString() && !value.isNilOrNull()) return failWith("BEGINSWITH, ENDSWITH and CONTAINS need a text");
      // Anything that is not text is nil at this point, and it is stored as a plain empty Value,
      // so NSNull-like and nil constants look the same.
      c.constant = value.isString() ? value : ns::Value();
      sql = "cd_match(" + std::to_string(textOperationCode(op)) + ", " + (c.caseInsensitive ? "1" : "0") + ", " +
            c.lhs.sql + ", ?)";
      q_.bindings.push_back(c.constant);
      return true;
    }
    // Converted once for the attribute's type; the condition keeps this form and the binding is
    // derived from it, so store and memory start from the same value.
    c.constant = constantForAttribute(type, value);
    sql = "(" + lhs + sqlOperator(op) + "?)";
    q_.bindings.push_back(sqlConstant(c.constant));
    return true;
  }

  const EntityDescription& root_;
  const std::string& store_;
  CompiledQuery& q_;
  // Path prefix to index in q_.joins. An index stays valid when that vector grows, unlike a
  // pointer.
  std::map<std::string, std::size_t> joinByPrefix_;
};

}  // namespace

// Returns false with *error set, if error is given, and out is then only partly filled and not to
// be run. Without a predicate, where stays empty and condition unset, which both mean every row.
bool compileQuery(const EntityDescription& entity, const std::optional<Predicate>& predicate,
                  const std::vector<SortDescriptor>& sorts, const std::string& storeIdentifier, CompiledQuery& out,
                  ns::ErrorPtr* error) {
  out = CompiledQuery();
  out.entity = &entity;
  out.entities.insert(&entity);
  Compiler compiler(entity, storeIdentifier, out);
  bool ok = true;
  if (predicate) {
    Condition condition;
    std::string sql;
    ok = compiler.compile(*predicate, condition, sql);
    if (ok) {
      out.where = std::move(sql);
      out.condition = std::move(condition);
    }
  }
  // Sorts run only after a predicate that compiled, and the loop ends at the first one that fails,
  // keeping its message.
  for (std::size_t i = 0; ok && i < sorts.size(); ++i) ok = compiler.compileSort(sorts[i]);
  if (!ok) {
    if (error) *error = makeError(InvalidFetchError, "cannot fetch " + entity.name() + ": " + compiler.message);
    return false;
  }
  // The primary key as last term breaks ties, so rows with equal sort values, or with no sort at
  // all, come in a repeatable order.
  out.orderBy += out.orderBy.empty() ? "ORDER BY t0._pk" : ", t0._pk";
  // Built after the sorts, since they may have added joins. Neither the joins nor ORDER BY contain
  // placeholders, so the bindings belong to the WHERE text alone.
  out.from = "FROM " + quoteName(entity.name()) + " t0" + compiler.joinsSql;
  return true;
}

}  // namespace cd::detail
