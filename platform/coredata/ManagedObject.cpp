#include "platform/coredata/ManagedObject.h"

#include <stdexcept>

#include "platform/coredata/ContextCore.h"

namespace cd {

namespace {
std::recursive_mutex& coreMutex(const std::shared_ptr<detail::ContextCore>& core, const char* what) {
  if (!core) throw std::logic_error(std::string("a record made outside a context cannot ") + what);
  return core->mutex;
}
}  // namespace

ManagedObject::ManagedObject() : state_(std::make_unique<detail::ObjectState>()) {}
ManagedObject::~ManagedObject() = default;

const EntityDescription& ManagedObject::entity() const {
  if (!state_->entity) throw std::logic_error("a record made outside a context has no entity");
  return *state_->entity;
}

const std::string& ManagedObject::entityName() const { return entity().name(); }

ManagedObjectID ManagedObject::objectID() const {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "have an id"));
  return core_->objectIDOf(*state_);
}

std::shared_ptr<ManagedObjectContext> ManagedObject::managedObjectContext() const {
  if (!core_) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(core_->mutex);
  return state_->registered ? core_->owner.lock() : nullptr;
}

bool ManagedObject::isInserted() const {
  if (!core_) return false;
  std::lock_guard<std::recursive_mutex> lock(core_->mutex);
  return state_->registered && state_->inserted && !state_->deleted;
}

bool ManagedObject::isUpdated() const {
  if (!core_) return false;
  std::lock_guard<std::recursive_mutex> lock(core_->mutex);
  return state_->registered && core_->updatedSerials().count(state_->serial) > 0;
}

bool ManagedObject::isDeleted() const {
  if (!core_) return false;
  std::lock_guard<std::recursive_mutex> lock(core_->mutex);
  return state_->deleted;
}

bool ManagedObject::isFault() const {
  if (!core_) return false;
  std::lock_guard<std::recursive_mutex> lock(core_->mutex);
  return state_->fault;
}

bool ManagedObject::hasChanges() const { return isInserted() || isUpdated() || (isDeleted() && managedObjectContext()); }

ns::Value ManagedObject::valueForKey(std::string_view key) const {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be read"));
  return core_->value(const_cast<ManagedObject*>(this), key);
}

ManagedObject::ValueAccess::ValueAccess(const ManagedObject& object, std::string_view key)
    : mutex_(coreMutex(object.core_, "be read")) {
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  value_ = &object.core_->value(const_cast<ManagedObject*>(&object), key);
  lock.release();
}

ManagedObject::ValueAccess::~ValueAccess() { mutex_.unlock(); }

void ManagedObject::setValue_forKey(ns::Value value, std::string_view key) {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be changed"));
  core_->setValue(this, std::move(value), key);
}

std::string ManagedObject::stringForKey(std::string_view key) const {
  return readValueForKey(key, [](const ns::Value& v) { return v.stringValue(); });
}
std::int64_t ManagedObject::integerForKey(std::string_view key) const {
  return readValueForKey(key, [](const ns::Value& v) { return v.integerValue(); });
}
double ManagedObject::doubleForKey(std::string_view key) const {
  return readValueForKey(key, [](const ns::Value& v) { return v.doubleValue(); });
}
bool ManagedObject::boolForKey(std::string_view key) const {
  return readValueForKey(key, [](const ns::Value& v) { return v.boolValue(); });
}

std::optional<ns::Date> ManagedObject::dateForKey(std::string_view key) const {
  return readValueForKey(key, [](const ns::Value& v) { return v.isDate() ? std::optional<ns::Date>(v.date()) : std::nullopt; });
}

ns::Data ManagedObject::dataForKey(std::string_view key) const {
  ns::Value v = valueForKey(key);
  return v.isData() ? v.data() : ns::Data();
}

std::shared_ptr<ManagedObject> ManagedObject::objectForKey(std::string_view key) const {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be read"));
  return core_->toOne(const_cast<ManagedObject*>(this), key);
}

void ManagedObject::setObject_forKey(const std::shared_ptr<ManagedObject>& object, std::string_view key) {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be changed"));
  core_->setToOne(this, object, key);
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::objectsForKey(std::string_view key) const {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be read"));
  return core_->toMany(const_cast<ManagedObject*>(this), key);
}

void ManagedObject::addObject_forKey(const std::shared_ptr<ManagedObject>& object, std::string_view key) {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be changed"));
  core_->addToMany(this, object, key);
}

void ManagedObject::removeObject_forKey(const std::shared_ptr<ManagedObject>& object, std::string_view key) {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be changed"));
  core_->removeToMany(this, object, key);
}

void ManagedObject::setObjects_forKey(const std::vector<std::shared_ptr<ManagedObject>>& objects,
                                      std::string_view key) {
  std::lock_guard<std::recursive_mutex> lock(coreMutex(core_, "be changed"));
  core_->setToMany(this, objects, key);
}

ns::Dictionary ManagedObject::changedValues() const {
  ns::Dictionary out;
  if (!core_) return out;
  std::lock_guard<std::recursive_mutex> lock(core_->mutex);
  const detail::ObjectState& st = *state_;
  for (const auto& a : st.entity->attributes())
    if (st.valueChanged()[a->index()]) out.set(a->name(), st.values[a->index()].isNil() ? ns::Value::null() : st.values[a->index()]);
  for (const auto& r : st.entity->relationships())
    if (r->storesForeignKey() && st.linkChanged()[r->sideIndex()]) out.set(r->name(), ns::Value::null());
  return out;
}

}  // namespace cd
