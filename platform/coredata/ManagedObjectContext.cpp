#include "platform/coredata/ManagedObjectContext.h"

#include <stdexcept>

#include "platform/coredata/ContextCore.h"
#include "platform/coredata/PersistentStoreCoordinator.h"

namespace cd {

using Lock = std::lock_guard<std::recursive_mutex>;

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type) : type_(type) {}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type) {
  std::shared_ptr<ManagedObjectContext> context(new ManagedObjectContext(type));
  context->core_ = std::make_shared<detail::ContextCore>(type, context);
  return context;
}

ManagedObjectContext::~ManagedObjectContext() {
  // Records may outlive the context; they just stop belonging to it.
  Lock lock(core_->mutex);
  core_->forgetAll();
}

void ManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator) {
  Lock lock(core_->mutex);
  if (core_->coordinator == coordinator) return;
  core_->forgetAll();
  core_->coordinator = std::move(coordinator);
}

std::shared_ptr<PersistentStoreCoordinator> ManagedObjectContext::persistentStoreCoordinator() const {
  Lock lock(core_->mutex);
  return core_->coordinator;
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectContext::managedObjectModel() const {
  Lock lock(core_->mutex);
  return core_->coordinator ? core_->coordinator->managedObjectModel() : nullptr;
}

void ManagedObjectContext::setMergePolicy(MergePolicy policy) {
  Lock lock(core_->mutex);
  core_->policy = policy;
}

MergePolicy ManagedObjectContext::mergePolicy() const {
  Lock lock(core_->mutex);
  return core_->policy;
}

void ManagedObjectContext::performBlock(std::function<void()> block) { core_->perform(std::move(block)); }

void ManagedObjectContext::performBlockAndWait(const std::function<void()>& block) { core_->performAndWait(block); }

void ManagedObjectContext::lock() { core_->mutex.lock(); }
void ManagedObjectContext::unlock() { core_->mutex.unlock(); }
bool ManagedObjectContext::tryLock() { return core_->mutex.try_lock(); }

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::executeFetchRequest_error(const FetchRequest& request,
                                                                                            ns::ErrorPtr* error) {
  Lock lock(core_->mutex);
  return core_->fetch(request, error);
}

void ManagedObjectContext::prefetchRelationships(const std::vector<std::shared_ptr<ManagedObject>>& objects,
                                                 const std::vector<std::string>& keys) {
  Lock lock(core_->mutex);
  core_->prefetch(objects, keys);
}

std::size_t ManagedObjectContext::countForFetchRequest_error(const FetchRequest& request, ns::ErrorPtr* error) {
  Lock lock(core_->mutex);
  return core_->count(request, error);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ManagedObjectID& id) {
  Lock lock(core_->mutex);
  return core_->objectWithID(id);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::existingObjectWithID_error(const ManagedObjectID& id,
                                                                                ns::ErrorPtr* error) {
  Lock lock(core_->mutex);
  return core_->existingObjectWithID(id, error);
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
  Lock lock(core_->mutex);
  core_->deleteObject(object.get());
}

bool ManagedObjectContext::hasChanges() const {
  Lock lock(core_->mutex);
  return core_->hasChanges();
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertedObjects() const {
  Lock lock(core_->mutex);
  return core_->objectsIn(core_->insertedSerials());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::updatedObjects() const {
  Lock lock(core_->mutex);
  return core_->objectsIn(core_->updatedSerials());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::deletedObjects() const {
  Lock lock(core_->mutex);
  return core_->objectsIn(core_->deletedSerials());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::registeredObjects() const {
  Lock lock(core_->mutex);
  return core_->registered();
}

std::uint64_t ManagedObjectContext::addSaveObserver(SaveObserver observer) {
  Lock lock(core_->mutex);
  const std::uint64_t token = core_->nextObserverToken++;
  core_->saveObservers.emplace(token, std::move(observer));
  return token;
}

void ManagedObjectContext::removeSaveObserver(std::uint64_t token) {
  Lock lock(core_->mutex);
  core_->saveObservers.erase(token);
}

bool ManagedObjectContext::save(ns::ErrorPtr* error) {
  Lock lock(core_->mutex);
  return core_->save(error);
}

void ManagedObjectContext::rollback() {
  Lock lock(core_->mutex);
  core_->rollback();
}

void ManagedObjectContext::reset() {
  Lock lock(core_->mutex);
  core_->forgetAll();
}

void ManagedObjectContext::refreshObject_mergeChanges(const std::shared_ptr<ManagedObject>& object, bool mergeChanges) {
  Lock lock(core_->mutex);
  core_->refresh(object.get(), mergeChanges);
}

void ManagedObjectContext::refreshAllObjects() {
  Lock lock(core_->mutex);
  core_->refreshAll();
}

// EntityDescription's class operations work on a context's model.
const EntityDescription* EntityDescription::entityForName_inManagedObjectContext(
    std::string_view name, const std::shared_ptr<ManagedObjectContext>& context) {
  if (!context) return nullptr;
  auto model = context->managedObjectModel();
  return model ? model->entityNamed(name) : nullptr;
}

std::shared_ptr<ManagedObject> EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
    std::string_view name, const std::shared_ptr<ManagedObjectContext>& context) {
  if (!context) throw std::invalid_argument("no context to insert " + std::string(name) + " into");
  Lock lock(context->core_->mutex);
  return context->core_->insertNew(name);
}

}  // namespace cd
