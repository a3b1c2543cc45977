#include "platform/coredata/EntityDescription.h"

#include <stdexcept>

#include "platform/coredata/ManagedObjectModel.h"

namespace cd {

namespace {
void failIfFrozen(const ManagedObjectModel* model) {
  if (model && model->isFinalized()) throw std::logic_error("a model in use cannot be changed");
}
}  // namespace

bool isValidModelName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  // SQLite keeps its own tables under this prefix.
  if (name.size() >= 6) {
    std::string head;
    for (char c : name.substr(0, 6)) head += static_cast<char>(c | 0x20);
    if (head == "sqlite") return false;
  }
  return true;
}

void AttributeDescription::checkMutable() const { failIfFrozen(model_); }

AttributeDescription& AttributeDescription::setIndexed(bool indexed) {
  checkMutable();
  indexed_ = indexed;
  return *this;
}

AttributeDescription& AttributeDescription::setDefaultValue(ns::Value value) {
  checkMutable();
  default_ = std::move(value);
  return *this;
}

AttributeDescription& AttributeDescription::setValueTransformerName(std::string name) {
  checkMutable();
  transformer_ = std::move(name);
  return *this;
}

void RelationshipDescription::checkMutable() const { failIfFrozen(model_); }

RelationshipDescription& RelationshipDescription::setInverseName(std::string name) {
  checkMutable();
  inverseName_ = std::move(name);
  return *this;
}

RelationshipDescription& RelationshipDescription::setDeleteRule(DeleteRule rule) {
  checkMutable();
  deleteRule_ = rule;
  return *this;
}

EntityDescription::EntityDescription(std::string name, const ManagedObjectModel* model, std::size_t index)
    : name_(std::move(name)), model_(model), index_(index) {}

void EntityDescription::checkMutable() const { failIfFrozen(model_); }

AttributeDescription& EntityDescription::addAttribute(std::string name, AttributeType type) {
  checkMutable();
  if (!isValidModelName(name)) throw std::invalid_argument("not a usable attribute name: \"" + name + "\"");
  if (attributeNamed(name) || relationshipNamed(name))
    throw std::invalid_argument("entity " + name_ + " already has a property \"" + name + "\"");
  std::size_t index = attributes_.size();
  attributes_.push_back(std::make_unique<AttributeDescription>(name, type, index));
  attributes_.back()->model_ = model_;
  attributeIndex_.emplace(std::move(name), index);
  return *attributes_.back();
}

RelationshipDescription& EntityDescription::addRelationship(std::string name, std::string destinationEntityName,
                                                            bool toMany) {
  checkMutable();
  if (!isValidModelName(name)) throw std::invalid_argument("not a usable relationship name: \"" + name + "\"");
  if (attributeNamed(name) || relationshipNamed(name))
    throw std::invalid_argument("entity " + name_ + " already has a property \"" + name + "\"");
  std::size_t index = relationships_.size();
  relationships_.push_back(
      std::make_unique<RelationshipDescription>(name, std::move(destinationEntityName), toMany, index));
  relationships_.back()->model_ = model_;
  relationships_.back()->entity_ = this;
  relationshipIndex_.emplace(std::move(name), index);
  return *relationships_.back();
}

EntityDescription& EntityDescription::addIndexOver(std::vector<std::string> attributeNames) {
  checkMutable();
  if (attributeNames.size() < 2) throw std::invalid_argument("an index over attributes of " + name_ + " needs two or more");
  for (const auto& name : attributeNames) {
    const AttributeDescription* a = attributeNamed(name);
    if (!a) throw std::invalid_argument("entity " + name_ + " has no attribute \"" + name + "\" to index");
    if (a->attributeType() == AttributeType::Transformable)
      throw std::invalid_argument(name_ + "." + name + " is transformable and cannot be indexed");
  }
  indexesOver_.push_back(std::move(attributeNames));
  return *this;
}

const AttributeDescription* EntityDescription::attributeNamed(std::string_view name) const {
  auto it = attributeIndex_.find(name);
  return it == attributeIndex_.end() ? nullptr : attributes_[it->second].get();
}

const RelationshipDescription* EntityDescription::relationshipNamed(std::string_view name) const {
  auto it = relationshipIndex_.find(name);
  return it == relationshipIndex_.end() ? nullptr : relationships_[it->second].get();
}

}  // namespace cd
