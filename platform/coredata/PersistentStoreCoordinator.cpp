#include "platform/coredata/PersistentStoreCoordinator.h"

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/SQLiteStore.h"

namespace cd {

const std::string& PersistentStore::path() const { return store_->path(); }
const std::string& PersistentStore::identifier() const { return store_->identifier(); }
std::uint64_t PersistentStore::rowsRead() const { return store_->rowsRead(); }
std::uint64_t PersistentStore::rowsScanned() const { return store_->rowsScanned(); }
std::uint64_t PersistentStore::contentStamp() const { return store_->contentStamp(); }

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<ManagedObjectModel> model)
    : model_(std::move(model)) {
  if (!model_) {
    modelError_ = makeError(ModelError, "a coordinator needs a model");
    return;
  }
  modelUsable_ = model_->finalize(&modelError_);
}

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::initWithManagedObjectModel(
    std::shared_ptr<ManagedObjectModel> model) {
  return std::shared_ptr<PersistentStoreCoordinator>(new PersistentStoreCoordinator(std::move(model)));
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::addPersistentStoreWithType_configuration_URL_options_error(
    StoreType, const std::string&, const std::string& path, const StoreOptions& options, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  if (!modelUsable_) {
    if (error) *error = modelError_;
    return nullptr;
  }
  if (store_) {
    if (error) *error = makeError(StoreOpenError, "this coordinator already has a store (" + store_->path() + ")");
    return nullptr;
  }
  ns::ErrorPtr failure;
  auto sqlite = detail::SQLiteStore::open(path, model_, options, &failure);
  if (!sqlite) {
    if (error) *error = failure;
    return nullptr;
  }
  store_ = std::shared_ptr<PersistentStore>(new PersistentStore());
  store_->store_ = std::move(sqlite);
  if (error) *error = nullptr;
  return store_;
}

bool PersistentStoreCoordinator::removePersistentStore_error(const std::shared_ptr<PersistentStore>& store,
                                                              ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  if (!store || store != store_) {
    if (error) *error = makeError(StoreOpenError, "the store does not belong to this coordinator");
    return false;
  }
  store_.reset();
  return true;
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::persistentStore() const {
  std::lock_guard<std::mutex> lock(m_);
  return store_;
}

std::shared_ptr<detail::SQLiteStore> PersistentStoreCoordinator::sqliteStore() const {
  std::lock_guard<std::mutex> lock(m_);
  return store_ ? store_->store_ : nullptr;
}

}  // namespace cd
