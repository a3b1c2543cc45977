#include "platform/coredata/ManagedObjectModel.h"

#include <stdexcept>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/StoredValues.h"

namespace cd {

namespace {
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}
}  // namespace

void ManagedObjectModel::checkMutable() const {
  if (finalized_) throw std::logic_error("a model in use cannot be changed");
}

EntityDescription& ManagedObjectModel::addEntity(std::string name) {
  checkMutable();
  if (!isValidModelName(name)) throw std::invalid_argument("not a usable entity name: \"" + name + "\"");
  for (const auto& e : entities_)
    if (sameIgnoringCase(e->name(), name))
      throw std::invalid_argument("the model already has an entity " + e->name() + " (names ignore case in the store)");
  entities_.push_back(std::make_unique<EntityDescription>(std::move(name), this, entities_.size()));
  return *entities_.back();
}

const EntityDescription* ManagedObjectModel::entityNamed(std::string_view name) const {
  for (const auto& e : entities_)
    if (e->name() == name) return e.get();
  return nullptr;
}

void ManagedObjectModel::setFetchRequestTemplate_forName(FetchRequest request, std::string name) {
  checkMutable();
  templates_[std::move(name)] = std::move(request);
}

std::optional<FetchRequest> ManagedObjectModel::fetchRequestTemplateForName(std::string_view name) const {
  auto it = templates_.find(name);
  if (it == templates_.end()) return std::nullopt;
  return it->second;
}

std::optional<FetchRequest> ManagedObjectModel::fetchRequestFromTemplateWithName_substitutionVariables(
    std::string_view name, const ns::Dictionary& variables, ns::ErrorPtr* error) const {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    if (error) *error = makeError(InvalidFetchError, "no fetch template named " + std::string(name));
    return std::nullopt;
  }
  FetchRequest request = it->second;
  if (request.predicate()) {
    std::string missing;
    auto substituted = request.predicate()->predicateWithSubstitutionVariables(variables, &missing);
    if (!substituted) {
      if (error)
        *error = makeError(InvalidFetchError,
                           "fetch template " + std::string(name) + " needs a value for $" + missing);
      return std::nullopt;
    }
    request.setPredicate(std::move(*substituted));
  }
  return request;
}

std::vector<std::string> ManagedObjectModel::fetchRequestTemplateNames() const {
  std::vector<std::string> names;
  for (const auto& [name, request] : templates_) names.push_back(name);
  return names;
}

bool ManagedObjectModel::finalize(ns::ErrorPtr* error) {
  if (finalized_) {
    if (error) *error = finalizeError_;
    return !finalizeError_;
  }
  auto fail = [&](const std::string& why) {
    finalizeError_ = makeError(ModelError, why);
    if (error) *error = finalizeError_;
    return false;
  };
  // Resolve first, check after, so that an inverse named on one side only is
  // completed before the pair is checked.
  for (const auto& entity : entities_) {
    for (const auto& a : entity->attributes()) {
      if (a->attributeType() == AttributeType::Transformable && a->valueTransformerName().empty())
        return fail(entity->name() + "." + a->name() + " is transformable but names no value transformer");
      try {
        (void)detail::valueForAttribute(*a, a->defaultValue());
      } catch (const std::invalid_argument&) {
        return fail("the default value of " + entity->name() + "." + a->name() + " does not fit its type");
      }
    }
    for (const auto& r : entity->relationships()) {
      r->destination_ = entityNamed(r->destinationEntityName());
      if (!r->destination_)
        return fail(entity->name() + "." + r->name() + " leads to the unknown entity " + r->destinationEntityName());
    }
  }
  for (const auto& entity : entities_) {
    for (const auto& r : entity->relationships()) {
      if (r->inverseName().empty()) continue;
      auto* inverse = const_cast<RelationshipDescription*>(r->destination_->relationshipNamed(r->inverseName()));
      if (!inverse)
        return fail(entity->name() + "." + r->name() + " names the unknown inverse " + r->inverseName());
      if (inverse->inverseName().empty()) inverse->inverseName_ = r->name();
    }
  }
  for (const auto& entity : entities_) {
    for (const auto& r : entity->relationships()) {
      std::string where = entity->name() + "." + r->name();
      if (!r->inverseName().empty()) {
        const RelationshipDescription* inverse = r->destination_->relationshipNamed(r->inverseName());
        if (inverse == r.get()) return fail(where + " cannot be its own inverse");
        if (inverse->inverseName() != r->name() || inverse->destination_ != entity.get())
          return fail(where + " and " + r->destination_->name() + "." + inverse->name() +
                      " do not name each other as inverses");
        r->inverse_ = inverse;
      }
      if (r->isToMany()) {
        if (!r->inverse_) return fail(where + " is to-many and needs a to-one inverse");
        if (r->inverse_->isToMany()) return fail(where + ": many-to-many relationships are not supported");
        r->storesKey_ = false;
      } else if (!r->inverse_ || r->inverse_->isToMany()) {
        r->storesKey_ = true;
      } else {
        // A pair of to-one relationships: one side, always the same, keeps the key.
        std::string mine = entity->name() + "." + r->name();
        std::string theirs = r->destination_->name() + "." + r->inverse_->name();
        r->storesKey_ = mine < theirs;
      }
    }
    std::size_t keys = 0, others = 0;
    for (const auto& r : entity->relationships()) r->sideIndex_ = r->storesKey_ ? keys++ : others++;
    entity->keyHolding_ = keys;
  }
  for (const auto& [name, request] : templates_) {
    if (!entityNamed(request.entityName()))
      return fail("fetch template " + name + " asks for the unknown entity " + request.entityName());
  }
  finalized_ = true;
  return true;
}

}  // namespace cd
