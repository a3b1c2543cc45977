// The description of one kind of record: its typed attributes and its
// relationships to other kinds.
//
// Every attribute may be missing (Nil). A to-many relationship needs a to-one
// inverse (the link is kept as a key column on the to-one side); a pair of
// to-one relationships keeps its key on one side only, so the two ends can
// never disagree in the store.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

namespace cd {

class ManagedObject;
class ManagedObjectContext;
class ManagedObjectModel;
class EntityDescription;

enum class AttributeType {
  Integer16,
  Integer32,
  Integer64,
  Double,
  Boolean,
  String,
  Date,
  Binary,
  // Stored as bytes through the named value transformer (ValueTransformer.h).
  Transformable,
};

enum class DeleteRule {
  NoAction,  // the other side keeps pointing at nothing until it is saved or refreshed
  Nullify,   // the other side lets go of the deleted record
  Cascade,   // the records on the other side are deleted as well
  Deny,      // saving fails while the relationship still holds records
};

class AttributeDescription {
 public:
  AttributeDescription(std::string name, AttributeType type, std::size_t index)
      : name_(std::move(name)), type_(type), index_(index) {}

  const std::string& name() const { return name_; }
  AttributeType attributeType() const { return type_; }
  // Position among the entity's attributes.
  std::size_t index() const { return index_; }
  bool isIndexed() const { return indexed_; }
  // Value given to a newly inserted record.
  const ns::Value& defaultValue() const { return default_; }
  const std::string& valueTransformerName() const { return transformer_; }

  AttributeDescription& setIndexed(bool indexed);
  AttributeDescription& setDefaultValue(ns::Value value);
  AttributeDescription& setValueTransformerName(std::string name);

 private:
  friend class EntityDescription;
  void checkMutable() const;
  std::string name_;
  AttributeType type_;
  std::size_t index_;
  bool indexed_ = false;
  ns::Value default_;
  std::string transformer_;
  const ManagedObjectModel* model_ = nullptr;
};

class RelationshipDescription {
 public:
  RelationshipDescription(std::string name, std::string destination, bool toMany, std::size_t index)
      : name_(std::move(name)), destinationName_(std::move(destination)), toMany_(toMany), index_(index) {}

  const std::string& name() const { return name_; }
  const std::string& destinationEntityName() const { return destinationName_; }
  bool isToMany() const { return toMany_; }
  const std::string& inverseName() const { return inverseName_; }
  DeleteRule deleteRule() const { return deleteRule_; }
  // Position among the entity's relationships.
  std::size_t index() const { return index_; }

  RelationshipDescription& setInverseName(std::string name);
  RelationshipDescription& setDeleteRule(DeleteRule rule);

  // Resolved when the model is put to use.
  const EntityDescription* entity() const { return entity_; }
  const EntityDescription* destinationEntity() const { return destination_; }
  const RelationshipDescription* inverseRelationship() const { return inverse_; }
  // Whether this side's table holds the key column of the link.
  bool storesForeignKey() const { return storesKey_; }
  // Position among the entity's relationships of the same side (key-holding
  // or not): a record keeps room for each side's own only.
  std::size_t sideIndex() const { return sideIndex_; }

 private:
  friend class EntityDescription;
  friend class ManagedObjectModel;
  void checkMutable() const;
  std::string name_;
  std::string destinationName_;
  bool toMany_;
  std::size_t index_;
  std::string inverseName_;
  DeleteRule deleteRule_ = DeleteRule::Nullify;
  const EntityDescription* entity_ = nullptr;
  const EntityDescription* destination_ = nullptr;
  const RelationshipDescription* inverse_ = nullptr;
  bool storesKey_ = false;
  std::size_t sideIndex_ = 0;
  const ManagedObjectModel* model_ = nullptr;
};

class EntityDescription {
 public:
  EntityDescription(std::string name, const ManagedObjectModel* model, std::size_t index);
  EntityDescription(const EntityDescription&) = delete;
  EntityDescription& operator=(const EntityDescription&) = delete;

  const std::string& name() const { return name_; }
  // Position among the model's entities.
  std::size_t index() const { return index_; }
  const ManagedObjectModel* managedObjectModel() const { return model_; }

  // Names are letters, digits and "_", starting with a letter.
  AttributeDescription& addAttribute(std::string name, AttributeType type);
  RelationshipDescription& addRelationship(std::string name, std::string destinationEntityName, bool toMany);

  const std::vector<std::unique_ptr<AttributeDescription>>& attributes() const { return attributes_; }
  const std::vector<std::unique_ptr<RelationshipDescription>>& relationships() const { return relationships_; }
  const AttributeDescription* attributeNamed(std::string_view name) const;
  const RelationshipDescription* relationshipNamed(std::string_view name) const;
  // Resolved with the model: how many relationships hold the key of their
  // link, and how many are the other sides.
  std::size_t keyHoldingCount() const { return keyHolding_; }
  std::size_t otherSideCount() const { return relationships_.size() - keyHolding_; }

  // An index over two or more of the entity's attributes (added before), in
  // this order: a query that pins the first ones and sorts by the next reads
  // only the rows of its answer, and a count of them reads the index alone.
  EntityDescription& addIndexOver(std::vector<std::string> attributeNames);
  const std::vector<std::vector<std::string>>& indexesOver() const { return indexesOver_; }

  // The context's model entity of that name; nullptr when there is none.
  static const EntityDescription* entityForName_inManagedObjectContext(
      std::string_view name, const std::shared_ptr<ManagedObjectContext>& context);
  // A new record registered as inserted in the context (an instance of the
  // class registered for the entity name, ManagedObject.h). Throws
  // std::invalid_argument when the context's model has no such entity.
  static std::shared_ptr<ManagedObject> insertNewObjectForEntityForName_inManagedObjectContext(
      std::string_view name, const std::shared_ptr<ManagedObjectContext>& context);

 private:
  friend class ManagedObjectModel;
  void checkMutable() const;
  std::string name_;
  const ManagedObjectModel* model_;
  std::size_t index_;
  std::size_t keyHolding_ = 0;
  std::vector<std::unique_ptr<AttributeDescription>> attributes_;
  std::vector<std::unique_ptr<RelationshipDescription>> relationships_;
  std::vector<std::vector<std::string>> indexesOver_;
  // Looked up by any text without making a string of it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> attributeIndex_;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> relationshipIndex_;
};

// Names of the model (entities, attributes, relationships) become table and
// column names; only plain ASCII identifiers are accepted. Entity names must
// differ in more than case.
bool isValidModelName(std::string_view name);

}  // namespace cd
