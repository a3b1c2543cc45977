// A signed-in user "u1" with one row in every table of the document tree, a
// file in the user's cache, a settings file, the view settings and the
// cellular-limit list, and the stand-ins of the screens and engines the store
// reaches by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "tests/newgen/session/SessionFixture.h"

class SessionStateFixture : public SessionFixture {
 protected:
  // Every table of the tree the clearings know of.
  static const std::vector<std::string>& tables() {
    static const std::vector<std::string> names = {"DocDownload",   "History",   "DocPreview",       "DocThumbnail",
                                                   "DocUpload",     "DocDetail", "DocRelation",      "RootFolderDetail",
                                                   "SearchDocDetail", "DocPhotoAutoUpload", "DocRecycle"};
    return names;
  }
  static constexpr const char* kDownloadID = "gns://A/D1";
  static constexpr const char* kUploadURL = "file:///local/up.bin";

  void SetUp() override {
    SessionFixture::SetUp();
    targets_ = std::make_unique<RecordingTargets>(world_);
    store().setSUserId(std::string("u1"));
    store().setSTokenId(std::string("t1"));
    store().setSAccount(std::string("alice"));
    store().setSFlagIsLogin(true);
    seedTables();
    cacheFile_ = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path() + "/A/kept.bin";
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        PXDUserPathManager::getFileCacheURLWithForceCreate(true).path() + "/A", true);
    ASSERT_TRUE(ns::File::writeAtomically(cacheFile_, std::string_view("bytes")));
    ASSERT_TRUE(store().saveDataToFile());
    auto defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject_forKey(ns::Value(1), "viewMode");
    defaults->setObject_forKey(ns::Value("time"), "recycleSortMethod");
    TransferSchedule::delAllNoWifiLimitTask();
    TransferSchedule::addNoWifiLimitTask(kDownloadID);
    TransferSchedule::addNoWifiLimitTask(kUploadURL);
    TransferSchedule::addNoWifiLimitTask("gns://A/other");
    world_.recorded.clear();
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    targets_.reset();
    ns::DeviceSettings::set(ns::DeviceSettings{});
    SessionFixture::TearDown();
  }

  std::shared_ptr<cd::ManagedObjectContext> tree() { return store().coreDataOperator()->managedObjectContext(); }

  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, tree()));
  }

  // One row a table, whatever an earlier case of the process left.
  void seedTables() {
    tree()->performBlockAndWait([&] {
      for (const auto& name : tables())
        for (const auto& row : tree()->executeFetchRequest_error(cd::FetchRequest(name))) tree()->deleteObject(row);
      auto relation = insert<DocRelation>();
      relation->setDocID(std::string(kDownloadID));
      auto detail = insert<DocDetail>();
      relation->setDocDetail(detail);
      download_ = insert<DocDownload>();
      download_->setDocID(std::string(kDownloadID));
      download_->setStatus(1);
      download_->setDocRelation(relation);
      upload_ = insert<DocUpload>();
      upload_->setDocID(std::string("gns://A/U1"));
      upload_->setFileUrl(std::string(kUploadURL));
      upload_->setStatus(3);
      insert<History>();
      insert<DocPreview>()->setStatus(1);
      insert<DocThumbnail>();
      insert<RootFolderDetail>();
      insert<SearchDocDetail>();
      insert<DocPhotoAutoUpload>();
      insert<DocRecycle>()->setViewMode(1);
      ASSERT_TRUE(tree()->save());
    });
  }

  std::map<std::string, std::size_t> tableCounts() {
    std::map<std::string, std::size_t> counts;
    tree()->performBlockAndWait([&] {
      for (const auto& name : tables()) counts[name] = tree()->countForFetchRequest_error(cd::FetchRequest(name));
    });
    return counts;
  }
  std::int64_t recycleViewMode() {
    std::int64_t mode = -1;
    tree()->performBlockAndWait([&] {
      auto rows = tree()->executeFetchRequest_error(cd::FetchRequest(DocRecycle::kEntityName));
      if (!rows.empty()) mode = std::dynamic_pointer_cast<DocRecycle>(rows.front())->viewMode().value_or(-1);
    });
    return mode;
  }
  static bool exists(const std::string& path) { return ns::FileManager::defaultManager()->fileExistsAtPath(path); }
  static std::string settingsPath() { return PXDUserPathManager::getUserInfoURL().path(); }
  std::string cacheFolder() { return PXDUserPathManager::getFileCacheURLWithForceCreate(false).path(); }
  static bool defaultsHold(const char* key) { return !ns::UserDefaults::standardUserDefaults()->objectForKey(key).isNil(); }
  static void setPad(bool pad) {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = pad ? ns::Idiom::Pad : ns::Idiom::Phone;
    ns::DeviceSettings::set(settings);
  }
  std::vector<std::string> calls() { return world_.recorded.get(); }
  // The calls came in this order (others may come between), and the absent
  // ones never.
  void expectCalls(const std::vector<std::string>& inOrder, const std::vector<std::string>& absent) {
    int last = -1;
    for (const auto& call : inOrder) {
      const int at = world_.recorded.indexOf(call);
      EXPECT_GT(at, last) << call;
      last = at;
    }
    for (const auto& call : absent) EXPECT_EQ(world_.recorded.indexOf(call), -1) << call;
  }
  // The calls, with the ones matching none of the prefixes left out.
  std::vector<std::string> callsStartingWith(const std::vector<std::string>& prefixes) {
    std::vector<std::string> kept;
    for (const auto& call : world_.recorded.get())
      for (const auto& p : prefixes)
        if (call.rfind(p, 0) == 0) {
          kept.push_back(call);
          break;
        }
    return kept;
  }

  TargetWorld world_;
  std::unique_ptr<RecordingTargets> targets_;
  std::shared_ptr<DocDownload> download_;
  std::shared_ptr<DocUpload> upload_;
  std::string cacheFile_;
};
