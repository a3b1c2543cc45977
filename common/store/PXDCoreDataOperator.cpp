/*
 * Opens two SQLite stores lazily and builds contexts over them. A context getter asks
 * coordinatorOf, which calls open() once per store, and open() takes its model from modelOf. These
 * steps nest under the recursive mutex m_, while gHandlerMutex separately guards the handler and
 * the told paths that all operators share. What open() leaves in a Store (failure, movedAside,
 * lastError) is what the later status calls read, so folderStructFailure, universalMessageFailure
 * and movedAsidePath say nothing useful until something has asked for that store.
 */
#include "common/store/PXDCoreDataOperator.h"

#include <filesystem>
#include <set>

#include "common/model/ObjectModels.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace {

std::mutex gHandlerMutex;
PXDCoreDataOperator::StoreUnavailableHandler gHandler;
// Store files whose unavailability the user has already been told of.
std::set<std::string> gToldPaths;

// Accepts null, so a caller can pass an error variable that a call left unset.
std::string describe(const ns::ErrorPtr& error) {
  if (!error) return "(null)";
  return error->domain() + " " + std::to_string(error->code()) + ": " + error->localizedDescription();
}

// Flattens the recovery record into plain text for "removeError.txt" and "repeatError.txt". The
// keys read here must stay the same as those open() sets in the record.
std::string recoveryText(const ns::Error& error) {
  const ns::Dictionary& info = error.userInfo();
  std::string text = "Error Domain=" + error.domain() + " Code=" + std::to_string(error.code()) + " \"" +
                     info.get(ns::NSLocalizedDescriptionKey).stringValue() + "\"\n";
  text += "NSLocalizedFailureReason=" + info.get("NSLocalizedFailureReason").stringValue() + "\n";
  text += "NSUnderlyingError=" + info.get(ns::NSUnderlyingErrorKey).stringValue() + "\n";
  text += std::string("isExist=") + (info.get("isExist").boolValue() ? "1" : "0") + "\n";
  return text;
}

// A free name beside the file for keeping a damaged store.
std::string asideName(const std::string& path) {
  // The stamp is in whole seconds, so two moves within one second would share a name. The loop
  // then adds a counter: with stamp 100, "x.damaged-100" is followed by "x.damaged-100-2", then
  // "-3".
  std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(ns::Date::date().timeIntervalSince1970()));
  std::string candidate = base;
  for (int n = 2; std::filesystem::exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

void tellOnce(const std::string& path, const std::string& storeName, const ns::ErrorPtr& error) {
  PXDCoreDataOperator::StoreUnavailableHandler handler;
  {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    // insert() reports false for a path already in the set. Returning here skips the log line as
    // well as the handler, also when a second operator fails on the same file.
    if (!gToldPaths.insert(path).second) return;
    // Copied under the lock and called after its release: the mutex is not recursive, so a handler
    // that calls setStoreUnavailableHandler would otherwise deadlock.
    handler = gHandler;
  }
  ns::Log("The store " + storeName + " cannot be used this launch: " + describe(error));
  if (handler) handler(storeName, error);
}

}  // namespace

PXDCoreDataOperator::PXDCoreDataOperator(std::string dataModel, ns::URL dataBaseURL)
    : dataModel_(std::move(dataModel)), dataBaseURL_(std::move(dataBaseURL)) {}

std::shared_ptr<PXDCoreDataOperator> PXDCoreDataOperator::initWithDataModel_dataBaseURL(std::string dataModel,
                                                                                        const ns::URL& dataBaseURL) {
  // The constructor is private, so std::make_shared could not reach it. No store is opened here;
  // that waits for the first getter that needs one.
  std::shared_ptr<PXDCoreDataOperator> op(new PXDCoreDataOperator(std::move(dataModel), dataBaseURL));
  std::string folder = std::filesystem::path(dataBaseURL.path()).parent_path().string();
  auto fm = ns::FileManager::defaultManager();
  if (!folder.empty() && !fm->fileExistsAtPath(folder)) {
    fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(folder, true);
  }
  return op;
}

// With keptWhileSignedIn a held operator stays without a look at its path or file. Otherwise the
// path must match and the file must exist, so an operator whose file was not yet created is
// replaced too. Replacing only resets the held pointer: others who share the old operator keep it
// alive.
std::shared_ptr<PXDCoreDataOperator> PXDCoreDataOperator::heldOrNew(std::shared_ptr<PXDCoreDataOperator>& held,
                                                                    std::string dataModel, const ns::URL& dataBaseURL,
                                                                    bool keptWhileSignedIn) {
  // Its store file is the one asked for: an operator over another file is
  // not that store, whether or not the file asked for exists.
  const bool keep = held && (keptWhileSignedIn || (held->dataBaseURL().path() == dataBaseURL.path() &&
                                                   ns::FileManager::defaultManager()->fileExistsAtPath(dataBaseURL.path())));
  if (!keep) held = initWithDataModel_dataBaseURL(std::move(dataModel), dataBaseURL);
  return held;
}

ns::URL PXDCoreDataOperator::applicationDocumentsDirectory() {
  return ns::URL::fileURLWithPath_isDirectory(ns::Sandbox::documentsDirectory(), true);
}

ns::URL PXDCoreDataOperator::getUserDocumentsURL() {
  // Both generations' path managers name the same folder, made protected.
  const std::string path = ns::Sandbox::home() + "/Documents";
  auto fm = ns::FileManager::defaultManager();
  // Protection is set only when the folder is made here. One that already exists keeps the
  // attributes it has.
  if (!fm->fileExistsAtPath(path)) {
    ns::Dictionary attributes;
    attributes.set(ns::NSFileProtectionKey, ns::NSFileProtectionComplete);
    fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(path, true, attributes, nullptr);
  }
  return ns::URL::fileURLWithPath_isDirectory(path, true);
}

// "a.tar.gz" gives "gz" and ".profile" gives "profile". "a." gives an empty string, which differs
// from the nothing returned for a name without a dot.
std::optional<std::string> PXDCoreDataOperator::extensionName(std::string_view fileName) {
  auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::string(fileName.substr(dot + 1));
}

std::shared_ptr<cd::ManagedObjectModel> PXDCoreDataOperator::modelOf(Store& store) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  if (!store.model) store.model = ObjectModels::modelNamed(store.modelName);
  return store.model;
}

std::shared_ptr<cd::ManagedObjectModel> PXDCoreDataOperator::managedObjectModel() { return modelOf(tree_); }
std::shared_ptr<cd::ManagedObjectModel> PXDCoreDataOperator::universalManagedObjectModel() {
  return modelOf(universal_);
}

// Must run with m_ held, as coordinatorOf does. The coordinator is stored before any file is
// added, so coordinatorOf finds it afterwards and does not call this again, even when both
// attempts fail. That is why a failed store stays unavailable for this operator's life.
void PXDCoreDataOperator::open(Store& store) {
  store.coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(modelOf(store));
  // The file lies in the application documents directory under the store's own name; dataBaseURL_
  // is not consulted here.
  std::string path = (std::filesystem::path(applicationDocumentsDirectory().path()) / store.fileName).string();
  cd::StoreOptions options;
  options.migrateStoresAutomatically = true;
  options.inferMappingModelAutomatically = true;
  // A commit stands once its journal is cut to nothing, and FULL and above
  // sync that cut before the commit returns: a power loss just after it
  // finds no journal to undo it with, so an upload's part the storage
  // acknowledged never goes again. The journal file stays (empty), which
  // spares each commit making and removing it.
  options.journalMode = "TRUNCATE";
  // FULL is the lowest level that keeps a commit through a power loss with
  // this journal: below it (NORMAL) the journal's cut is not synced, so a
  // power loss may leave the journal whole and the next open undoes the
  // commit, and an acknowledged part goes again. EXTRA adds only a folder
  // sync after a removed journal, and no commit here removes one.
  options.synchronous = "FULL";
  // Both attempts go through this one call, so the second uses the same path and options as the
  // first.
  auto add = [&](ns::ErrorPtr* error) {
    return store.coordinator->addPersistentStoreWithType_configuration_URL_options_error(cd::StoreType::SQLite, "",
                                                                                         path, options, error);
  };

  ns::ErrorPtr firstError;
  if (add(&firstError)) return;

  auto fm = ns::FileManager::defaultManager();
  cd::StoreFailureKind kind = cd::storeFailureKind(firstError);
  // Keeps the first attempt's kind even if the second succeeds. A recovered store therefore has a
  // failure here but no lastError.
  store.failure = kind;
  // Read before the move below, after which the path would be empty and the record would claim
  // there had been no file.
  bool exists = fm->fileExistsAtPath(path);
  ns::Dictionary record;
  record.set(ns::NSLocalizedDescriptionKey, "Failed to initialize the application's saved data");
  record.set("NSLocalizedFailureReason", "There was an error creating or loading the application's saved data.");
  // Stored as text rather than as an error object, because the record is also written as a
  // property list, which holds only plain values.
  record.set(ns::NSUnderlyingErrorKey, describe(firstError));
  record.set("isExist", exists);
  auto recovery = ns::Error::errorWithDomain_code_userInfo(kRecoveryErrorDomain, kRecoveryErrorCode, record);
  std::string documents = getUserDocumentsURL().path();
  auto plist = ns::PropertyList::dataWithPropertyList_format(ns::Value(record), ns::PropertyListFormat::XML);
  // Written after any kind of first failure, before a move is tried. Failing to write it does not
  // stop the recovery.
  if (plist) ns::File::writeAtomically(documents + "/error.txt", ns::File::Bytes(*plist), nullptr, ns::File::Access::OwnerOnly);

  // Only these two kinds put the blame on the file itself. For the others, such as NoRoom, moving
  // it would take away data that may open normally next time.
  bool damaged = kind == cd::StoreFailureKind::Corrupt || kind == cd::StoreFailureKind::IncompatibleModel;
  if (damaged && exists) {
    // Kept beside, never deleted: what it still holds may be recovered.
    std::string aside = asideName(path);
    ns::ErrorPtr moveError;
    if (fm->moveItemAtPath_toPath_error(path, aside, &moveError)) {
      store.movedAside = aside;
      // SQLite finds these files by the database's name plus the suffix. They take the new name
      // along so they still belong to the kept file, and so that none is left to be matched with
      // the new store at the old path.
      for (const char* companion : {"-journal", "-wal", "-shm"}) {
        if (fm->fileExistsAtPath(path + companion)) fm->moveItemAtPath_toPath_error(path + companion, aside + companion);
      }
    } else {
      ns::File::writeAtomically(documents + "/removeError.txt", recoveryText(*recovery), nullptr, ns::File::Access::OwnerOnly);
      ns::Log("Unresolved error " + describe(moveError));
    }
  }

  // Tried whatever happened above. After a move the path is free and a new store can be made;
  // otherwise this is a plain retry on the same file.
  ns::ErrorPtr secondError;
  if (add(&secondError)) {
    ns::Log("Unresolved error " + describe(recovery) + ", " + describe(firstError));
    return;
  }
  ns::File::writeAtomically(documents + "/repeatError.txt", recoveryText(*recovery), nullptr,
                            ns::File::Access::OwnerOnly);
  ns::Log("Error: " + describe(secondError));
  ns::Log("Unresolved error " + describe(secondError));
  ns::Log("Unresolved error " + describe(recovery) + ", " + describe(firstError));
  // Set only when both attempts failed. The coordinator stays in place without a store, and
  // unavailableStoreText takes its reason from here.
  store.lastError = secondError;
  tellOnce(path, store.fileName, secondError);
}

std::shared_ptr<cd::PersistentStoreCoordinator> PXDCoreDataOperator::coordinatorOf(Store& store) {
  // Held through the whole of open(), so two threads asking at once cannot open the store twice.
  // It has to be recursive: mainContextOf already holds it when calling here, and modelOf locks it
  // again.
  std::lock_guard<std::recursive_mutex> lock(m_);
  if (!store.coordinator) open(store);
  return store.coordinator;
}

std::shared_ptr<cd::PersistentStoreCoordinator> PXDCoreDataOperator::persistentStoreCoordinator() {
  return coordinatorOf(tree_);
}
std::shared_ptr<cd::PersistentStoreCoordinator> PXDCoreDataOperator::universalPersistentStoreCoordinator() {
  return coordinatorOf(universal_);
}

namespace {
// Several contexts can save to the same store. With this merge policy a conflict is settled
// property by property, and the context's unsaved change wins over the stored value.
std::shared_ptr<cd::ManagedObjectContext> makeContext(cd::ConcurrencyType type,
                                                      std::shared_ptr<cd::PersistentStoreCoordinator> coordinator) {
  auto context = cd::ManagedObjectContext::create(type);
  context->setPersistentStoreCoordinator(std::move(coordinator));
  context->setMergePolicy(cd::MergePolicy::MergeByPropertyObjectTrump);
  return context;
}
}  // namespace

std::shared_ptr<cd::ManagedObjectContext> PXDCoreDataOperator::mainContextOf(Store& store) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  // A store that failed to open still has a coordinator, so it gets a context as well; callers
  // cannot take a non-null context as proof of a usable store.
  if (!store.mainContext) {
    auto coordinator = coordinatorOf(store);
    if (!coordinator) return nullptr;
    store.mainContext = makeContext(cd::ConcurrencyType::MainQueue, coordinator);
  }
  return store.mainContext;
}

std::shared_ptr<cd::ManagedObjectContext> PXDCoreDataOperator::managedObjectContext() { return mainContextOf(tree_); }
std::shared_ptr<cd::ManagedObjectContext> PXDCoreDataOperator::universalManagedObjectContext() {
  return mainContextOf(universal_);
}

std::shared_ptr<cd::ManagedObjectContext> PXDCoreDataOperator::backgroundManagedObjectContext() {
  std::lock_guard<std::recursive_mutex> lock(m_);
  if (!background_) {
    auto coordinator = coordinatorOf(tree_);
    if (!coordinator) return nullptr;
    background_ = makeContext(cd::ConcurrencyType::PrivateQueue, coordinator);
  }
  return background_;
}

// Setting null drops the held context, and the next backgroundManagedObjectContext() makes a new
// one.
void PXDCoreDataOperator::setBackgroundManagedObjectContext(std::shared_ptr<cd::ManagedObjectContext> context) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  background_ = std::move(context);
}

// Looks up the calling thread's id and makes a context only on the first call from that thread.
// Entries stay in the map until setThreadContext_download replaces it.
std::shared_ptr<cd::ManagedObjectContext> PXDCoreDataOperator::managedObjectContext_Download() {
  std::lock_guard<std::recursive_mutex> lock(m_);
  auto id = std::this_thread::get_id();
  auto found = threadContexts_.find(id);
  if (found != threadContexts_.end()) return found->second;
  auto coordinator = coordinatorOf(tree_);
  if (!coordinator) return nullptr;
  auto context = makeContext(cd::ConcurrencyType::PrivateQueue, coordinator);
  threadContexts_[id] = context;
  return context;
}

// Returns a copy of the map taken under the lock; the contexts in it are shared, not copied.
PXDCoreDataOperator::ThreadContexts PXDCoreDataOperator::threadContext_download() const {
  std::lock_guard<std::recursive_mutex> lock(m_);
  return threadContexts_;
}

// Replaces the whole map, so an entry added between reading a copy and setting it back is dropped.
void PXDCoreDataOperator::setThreadContext_download(ThreadContexts contexts) {
  std::lock_guard<std::recursive_mutex> lock(m_);
  threadContexts_ = std::move(contexts);
}

// Covers the tree's main context only: the universal store, the background context and the
// per-thread contexts are not saved here. The first call may open the tree store.
void PXDCoreDataOperator::saveContext() {
  auto context = managedObjectContext();
  if (!context || !context->hasChanges()) return;
  ns::ErrorPtr error;
  if (!context->save(&error)) ns::Log("Unresolved error " + describe(error));
}

cd::StoreFailureKind PXDCoreDataOperator::folderStructFailure() const {
  std::lock_guard<std::recursive_mutex> lock(m_);
  return tree_.failure;
}

cd::StoreFailureKind PXDCoreDataOperator::universalMessageFailure() const {
  std::lock_guard<std::recursive_mutex> lock(m_);
  return universal_.failure;
}

// Expects the full file name, "FolderStruct.sqlite" and not "FolderStruct". An unknown name gives
// nothing, just like a store that was never moved.
std::optional<std::string> PXDCoreDataOperator::movedAsidePath(std::string_view storeName) const {
  std::lock_guard<std::recursive_mutex> lock(m_);
  if (storeName == tree_.fileName) return tree_.movedAside;
  if (storeName == universal_.fileName) return universal_.movedAside;
  return std::nullopt;
}

std::string PXDCoreDataOperator::unavailableText(const ns::ErrorPtr& error) {
  // A full device is the person's to mend: told in the interface's words
  // (the text is the key of the package's tables), short enough for a
  // notice to show it whole.
  if (cd::storeFailureKind(error) == cd::StoreFailureKind::NoRoom) return kNoRoomText;
  // A null error is allowed and gives the fixed reason; an error described as "denied" ends the
  // text with ": denied".
  std::string reason = error ? error->localizedDescription() : std::string("the store cannot be opened");
  return "Failed to initialize the application's saved data: " + reason;
}

std::optional<std::string> PXDCoreDataOperator::unavailableStoreText() {
  std::lock_guard<std::recursive_mutex> lock(m_);
  // The tree comes first, and the loop returns at the first store without its file, so the
  // universal store is not opened here when the tree fails.
  for (Store* store : {&tree_, &universal_}) {
    auto coordinator = coordinatorOf(*store);
    if (!coordinator || !coordinator->persistentStore()) return unavailableText(store->lastError);
  }
  return std::nullopt;
}

// Set it before the first store is opened: tellOnce marks a path as told even with no handler, so
// a later one does not hear of it. The handler runs on the opening thread while that operator's m_
// is held, so it must not wait for another thread that uses the operator.
void PXDCoreDataOperator::setStoreUnavailableHandler(StoreUnavailableHandler handler) {
  std::lock_guard<std::mutex> lock(gHandlerMutex);
  gHandler = std::move(handler);
}
