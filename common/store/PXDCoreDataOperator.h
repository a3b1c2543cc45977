// Opens and holds the two object stores: the document tree ("FolderStruct")
// and the servers and accounts ("UniversalMessage"), and hands out their
// contexts. Everything is made on first use and kept for the operator's life.
//
// A store that cannot be opened is handled by what went wrong:
// - the file is damaged, is no database, or holds a model that cannot be
//   migrated: the file (with its journal) is moved aside and kept, a new
//   store is opened, and "error.txt" (and "removeError.txt" when the move
//   fails, "repeatError.txt" when the new store fails too) are written to
//   the documents folder;
// - anything else (full disk, no permission): the file stays as it is, the
//   operator works without that store for this launch (fetches answer
//   nothing, saves fail and keep their changes in the context), the
//   unavailable-store handler hears of it once, and the next launch tries
//   again. Pending transfers are never thrown away by such a failure.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

class PXDCoreDataOperator {
 public:
  static constexpr const char* kFolderStructStoreName = "FolderStruct.sqlite";
  static constexpr const char* kUniversalMessageStoreName = "UniversalMessage.sqlite";
  // Domain and code of the error the recovery writes down.
  static constexpr const char* kRecoveryErrorDomain = "YOUR_ERROR_DOMAIN";
  static constexpr long kRecoveryErrorCode = 9999;

  // Keeps both; creates the folder that holds the URL.
  static std::shared_ptr<PXDCoreDataOperator> initWithDataModel_dataBaseURL(std::string dataModel,
                                                                            const ns::URL& dataBaseURL);
  // The operator a data store holds, or a new one in its place: the held
  // one is kept while its store file exists and, when keptWhileSignedIn,
  // also while a user is signed in. A store file deleted while the process
  // runs (a cleared cache) is thus opened afresh. The caller serialises.
  static std::shared_ptr<PXDCoreDataOperator> heldOrNew(std::shared_ptr<PXDCoreDataOperator>& held,
                                                        std::string dataModel, const ns::URL& dataBaseURL,
                                                        bool keptWhileSignedIn);

  const std::string& dataModel() const { return dataModel_; }
  const ns::URL& dataBaseURL() const { return dataBaseURL_; }

  static ns::URL applicationDocumentsDirectory();
  // Created with intermediate folders when missing.
  static ns::URL getUserDocumentsURL();
  // The text after the last "."; nothing without one.
  static std::optional<std::string> extensionName(std::string_view fileName);

  std::shared_ptr<cd::ManagedObjectModel> managedObjectModel();
  std::shared_ptr<cd::ManagedObjectModel> universalManagedObjectModel();
  // Always a coordinator; without a store when the store could not be opened.
  std::shared_ptr<cd::PersistentStoreCoordinator> persistentStoreCoordinator();
  std::shared_ptr<cd::PersistentStoreCoordinator> universalPersistentStoreCoordinator();

  // Main-queue contexts of the two stores.
  std::shared_ptr<cd::ManagedObjectContext> managedObjectContext();
  std::shared_ptr<cd::ManagedObjectContext> universalManagedObjectContext();
  // A private-queue context of the document-tree store.
  std::shared_ptr<cd::ManagedObjectContext> backgroundManagedObjectContext();
  void setBackgroundManagedObjectContext(std::shared_ptr<cd::ManagedObjectContext> context);
  // The calling thread's own private-queue context of the document-tree store.
  std::shared_ptr<cd::ManagedObjectContext> managedObjectContext_Download();
  using ThreadContexts = std::map<std::thread::id, std::shared_ptr<cd::ManagedObjectContext>>;
  ThreadContexts threadContext_download() const;
  void setThreadContext_download(ThreadContexts contexts);

  // Saves the document tree's main context when it has changes; a failure is
  // logged and the changes stay in the context.
  void saveContext();

  // How the first attempt to open each store failed: None until it is asked
  // for and when it opened at once. Whether a store is in use after the
  // recovery: the coordinator's persistentStore().
  cd::StoreFailureKind folderStructFailure() const;
  cd::StoreFailureKind universalMessageFailure() const;
  // Where a damaged file was moved; nothing when none was.
  std::optional<std::string> movedAsidePath(std::string_view storeName) const;

  // Told, once per store file and process, that a store works without its
  // file this launch (the store's file name and the error). The data store
  // sets it to tell the user; without one the failure is only logged.
  using StoreUnavailableHandler = std::function<void(const std::string& storeName, const ns::ErrorPtr& error)>;
  static void setStoreUnavailableHandler(StoreUnavailableHandler handler);
  // What the person is told of a store that cannot be used: the recovery
  // record's description with the reason; for a full volume, the key of
  // the package's texts that says so.
  static std::string unavailableText(const ns::ErrorPtr& error);
  static constexpr const char* kNoRoomText = "应用数据初始化失败：设备没有剩余空间";
  // Opens both stores as asked for; the text for the first that works
  // without its file, nothing when both have theirs.
  std::optional<std::string> unavailableStoreText();

 private:
  PXDCoreDataOperator(std::string dataModel, ns::URL dataBaseURL);

  struct Store {
    Store(const char* model, const char* file) : modelName(model), fileName(file) {}
    const char* modelName;
    const char* fileName;
    std::shared_ptr<cd::ManagedObjectModel> model;
    std::shared_ptr<cd::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<cd::ManagedObjectContext> mainContext;
    cd::StoreFailureKind failure = cd::StoreFailureKind::None;
    std::optional<std::string> movedAside;
    ns::ErrorPtr lastError;  // why the store works without its file
  };
  std::shared_ptr<cd::ManagedObjectModel> modelOf(Store& store);
  std::shared_ptr<cd::PersistentStoreCoordinator> coordinatorOf(Store& store);
  std::shared_ptr<cd::ManagedObjectContext> mainContextOf(Store& store);
  void open(Store& store);

  std::string dataModel_;
  ns::URL dataBaseURL_;
  mutable std::recursive_mutex m_;
  Store tree_{"FolderStruct", kFolderStructStoreName};
  Store universal_{"UniversalMessage", kUniversalMessageStoreName};
  std::shared_ptr<cd::ManagedObjectContext> background_;
  ThreadContexts threadContexts_;
};
