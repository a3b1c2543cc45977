// One record of a context: attribute values by name and links to other
// records. The system's entity classes derive from it and add typed
// accessors; register a class per entity name so that inserts and fetches
// hand out instances of it.
//
// A record belongs to the context that made it and is used on that context's
// queue. Its relationships are kept in step with their inverses: setting a
// record's "parent" adds it to the parent's "children" and removes it from
// the old parent's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coredata/ManagedObjectID.h"
#include "platform/foundation/Value.h"

namespace cd {

class EntityDescription;
class ManagedObjectContext;

namespace detail {
class ContextCore;
struct ObjectState;
}  // namespace detail

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
 public:
  // Subclasses are made by their registered factory; the context then binds
  // the instance to its entity.
  ManagedObject();
  virtual ~ManagedObject();
  ManagedObject(const ManagedObject&) = delete;
  ManagedObject& operator=(const ManagedObject&) = delete;

  const EntityDescription& entity() const;
  const std::string& entityName() const;
  ManagedObjectID objectID() const;
  // Nothing once the context is gone or has forgotten the record (reset,
  // or the record's deletion was saved).
  std::shared_ptr<ManagedObjectContext> managedObjectContext() const;

  bool isInserted() const;
  bool isUpdated() const;
  bool isDeleted() const;
  // Not yet read from the store.
  bool isFault() const;
  bool hasChanges() const;

  // Attributes. Unknown keys and values of a kind the attribute cannot hold
  // (a date for a text, a text for a date) throw std::invalid_argument;
  // numbers and numeric texts convert between the number kinds, numbers
  // become texts for a text attribute. Nil or Null clears the value.
  ns::Value valueForKey(std::string_view key) const;
  void setValue_forKey(ns::Value value, std::string_view key);
  // Reads an attribute where the record keeps it, without a copy: `read`
  // gets the value with the context's lock held and must not keep it.
  template <class Read>
  auto readValueForKey(std::string_view key, Read&& read) const {
    const ValueAccess access(*this, key);
    return read(access.value());
  }

  // Typed reads of attributes; the empty value of the type when missing.
  std::string stringForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  std::optional<ns::Date> dateForKey(std::string_view key) const;
  ns::Data dataForKey(std::string_view key) const;

  // Relationships. A record given must belong to the same context.
  std::shared_ptr<ManagedObject> objectForKey(std::string_view key) const;
  void setObject_forKey(const std::shared_ptr<ManagedObject>& object, std::string_view key);
  // To-many: in the order the records were stored, new ones last.
  std::vector<std::shared_ptr<ManagedObject>> objectsForKey(std::string_view key) const;
  void addObject_forKey(const std::shared_ptr<ManagedObject>& object, std::string_view key);
  void removeObject_forKey(const std::shared_ptr<ManagedObject>& object, std::string_view key);
  void setObjects_forKey(const std::vector<std::shared_ptr<ManagedObject>>& objects, std::string_view key);

  template <class T>
  std::shared_ptr<T> objectForKeyAs(std::string_view key) const {
    return std::dynamic_pointer_cast<T>(objectForKey(key));
  }

  // The attributes changed since the last save, with their new values, and
  // the names of the relationships changed (their values Null).
  ns::Dictionary changedValues() const;

  using Factory = std::function<std::shared_ptr<ManagedObject>()>;
  // The class made for records of that entity (in every model). Registering
  // nullptr goes back to plain ManagedObject.
  static void registerClassForEntityName(std::string entityName, Factory factory);

 private:
  friend class detail::ContextCore;
  // The lock and the value of one in-place read.
  class ValueAccess {
   public:
    ValueAccess(const ManagedObject& object, std::string_view key);
    ~ValueAccess();
    ValueAccess(const ValueAccess&) = delete;
    ValueAccess& operator=(const ValueAccess&) = delete;
    const ns::Value& value() const { return *value_; }

   private:
    std::recursive_mutex& mutex_;
    const ns::Value* value_;
  };
  std::shared_ptr<detail::ContextCore> core_;
  std::unique_ptr<detail::ObjectState> state_;
};

}  // namespace cd
