// Downloading one favourite as the entry panel starts it: the network gate
// and the mobile-data prompt, the permission, a copy already there or
// already queued, and the waiting record.
#include <filesystem>
#include <fstream>

#include "common/views/PXDSingleAlertView.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/recent/FavoritesFixture.h"

namespace favoritestest {
namespace {

class FavoritesDownload : public FavoritesFixture {
 protected:
  void SetUp() override {
    FavoritesFixture::SetUp();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("noWifiLimit");
    favourite("Alice/Documents/readme.txt");
    favourite("Alice/notes.txt");
    page = openPage();
    ASSERT_TRUE(page);
    clearNotices();
  }
  void TearDown() override {
    PXDSingleAlertView::sharedAlertView()->dismiss();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("noWifiLimit");
    store->setSWifiOnly(false);
    page.reset();
    FavoritesFixture::TearDown();
  }
  // The panel's download of the named favourite: its row chosen, then the
  // download asked.
  std::shared_ptr<DocRelation> download(const std::string& name) {
    auto chosen = held(page, name);
    if (!chosen) return nullptr;
    const auto names = heldNames(page);
    const std::int64_t row = std::find(names.begin(), names.end(), name) - names.begin();
    page->selectedIndexPath() = {ui::IndexPath{0, row}};
    page->loadSingleFile(chosen);
    idle();
    return chosen;
  }
  static std::optional<std::string> alertMessage() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (!alert || !alert->superview()) return std::nullopt;
    return alert->message();
  }
  static std::vector<std::string> noWifiLimit() {
    std::vector<std::string> out;
    const ns::Value list = ns::UserDefaults::standardUserDefaults()->objectForKey("noWifiLimit");
    if (list.isArray())
      for (const ns::Value& id : list.array()) out.push_back(id.stringValue());
    return out;
  }
  static bool promptShows() {
    for (const auto& v : ui::Application::sharedApplication().keyWindow()->subviews())
      if (std::dynamic_pointer_cast<PXDTransPointView>(v)) return true;
    return false;
  }
  // A record of the entry in this state, with a local file when asked.
  std::shared_ptr<DocDownload> recordFor(const std::shared_ptr<DocRelation>& entry, std::int64_t status,
                                         const std::string& rev, bool withFile, std::int64_t bytes = 0) {
    auto record = insert<DocDownload>();
    record->setDocID(entry->docID());
    record->setStatus(status);
    record->setRev(rev);
    record->setDownloadedSize(bytes);
    if (withFile) {
      const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType(
          *entry->docDetail()->docName(), entry->docID().value_or(""), "downloadCache");
      const auto path = PXDTableViewController::cachePathResolver()(relative);
      EXPECT_TRUE(path);
      if (path) {
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
        std::ofstream(*path) << "local copy";
        localFile = *path;
      }
      record->setCachePath(relative);
    }
    entry->setDocDownload(record);
    EXPECT_TRUE(context->save());
    return record;
  }
  std::string revOf(const std::shared_ptr<DocRelation>& entry) { return org().entry(*entry->docID())->rev; }

  std::shared_ptr<PXDFavoriteController> page;
  std::string localFile;
};

TEST_F(FavoritesDownload, OverWifiTheFileIsQueuedAtOnce) {
  auto chosen = download("readme.txt");
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(promptShows());
  ASSERT_TRUE(chosen->docDownload());
  EXPECT_EQ(chosen->docDownload()->status(), 0);
  EXPECT_EQ(chosen->docDownload()->rev(), std::optional<std::string>(revOf(chosen)));
  EXPECT_EQ(chosen->docDetail()->downloadStatus(), 0);
  EXPECT_EQ(notices(), std::vector<std::string>{"已添加至下载列表|笑脸"});
  EXPECT_EQ(server().korp().requestsFor("/perm1", "check").size(), 1u);
}

TEST_F(FavoritesDownload, OnMobileDataThePromptAsksFirstAndWifiOnlyMakesTheDownloadAnException) {
  const struct {
    const char* label;
    bool wifiOnly;
    std::int32_t promptKind;
    bool exempted;
  } cases[] = {{"Wi-Fi only off", false, 1, false}, {"Wi-Fi only on", true, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("noWifiLimit");
    store->setSWifiOnly(c.wifiOnly);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
    auto chosen = download(c.wifiOnly ? "notes.txt" : "readme.txt");
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(promptShows());
    EXPECT_EQ(page->transType(), c.promptKind);
    EXPECT_FALSE(chosen->docDownload()) << "nothing before the answer";
    ui::Automation::tap(page->pointView()->continueBtn());
    idle();
    EXPECT_FALSE(promptShows());
    ASSERT_TRUE(chosen->docDownload());
    EXPECT_EQ(chosen->docDownload()->status(), 0);
    EXPECT_EQ(noWifiLimit(), c.exempted ? std::vector<std::string>{*chosen->docID()} : std::vector<std::string>{});
    EXPECT_FALSE(page->isNoWiFiLimit()) << "the record took it";
    EXPECT_EQ(store->sWifiOnly(), c.wifiOnly) << "the setting stays";
  }
}

// A continue that queues nothing leaves the exception for the next download
// this page queues, as the page always did.
TEST_F(FavoritesDownload, AContinueThatQueuesNothingKeepsTheExceptionForTheNextDownload) {
  auto readme = held(page, "readme.txt");
  recordFor(readme, 1, revOf(readme), false);
  store->setSWifiOnly(true);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  download("readme.txt");
  ui::Automation::tap(page->pointView()->continueBtn());
  idle();
  EXPECT_EQ(notices(), std::vector<std::string>{"已添加在下载列表|笑脸"});
  EXPECT_TRUE(page->isNoWiFiLimit());

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  auto notes = download("notes.txt");
  ASSERT_TRUE(notes->docDownload());
  EXPECT_EQ(noWifiLimit(), std::vector<std::string>{*notes->docID()});
  EXPECT_FALSE(page->isNoWiFiLimit());
}

TEST_F(FavoritesDownload, WhatTheRecordAndTheCopySayDecidesBetweenTellingAndQueueing) {
  const struct {
    const char* label;
    std::int64_t status;
    bool sameRev;
    bool withFile;
    std::optional<std::string> alert;
    std::vector<std::string> notices;
    std::int64_t statusAfter;
    std::int64_t bytesAfter;
  } cases[] = {
      {"a current copy", 5, true, true, std::string("您已下载"), {}, 5, 64},
      {"a copy of an older revision", 5, false, true, std::nullopt, {"已添加至下载列表|笑脸"}, 0, 0},
      {"a finished record whose file went", 5, true, false, std::nullopt, {"已添加至下载列表|笑脸"}, 0, 64},
      {"waiting", 0, true, false, std::nullopt, {"已添加在下载列表|笑脸"}, 0, 64},
      {"downloading", 1, true, false, std::nullopt, {"已添加在下载列表|笑脸"}, 1, 64},
      {"paused", 2, true, false, std::nullopt, {"已添加在下载列表|笑脸"}, 2, 64},
      {"waiting for a network", 4, true, false, std::nullopt, {"已添加在下载列表|笑脸"}, 4, 64},
      {"failed, same revision", 6, true, false, std::nullopt, {"已添加至下载列表|笑脸"}, 0, 64},
      {"failed, older revision", 6, false, false, std::nullopt, {"已添加至下载列表|笑脸"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto chosen = held(page, "readme.txt");
    localFile.clear();
    auto record = recordFor(chosen, c.status, c.sameRev ? revOf(chosen) : "an older revision", c.withFile, 64);
    clearNotices();
    download("readme.txt");
    EXPECT_EQ(alertMessage(), c.alert);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(chosen->docDownload(), record) << "the record is reused";
    EXPECT_EQ(record->status(), c.statusAfter);
    EXPECT_EQ(record->downloadedSize(), c.bytesAfter);
    if (!localFile.empty()) {
      EXPECT_EQ(std::filesystem::exists(localFile), c.alert.has_value());
    }
    PXDSingleAlertView::sharedAlertView()->dismiss();
  }
}

TEST_F(FavoritesDownload, ARefusedDownloadNamesTheFileAndOfflineNothingIsAsked) {
  server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 1}}));
  auto chosen = download("notes.txt");
  EXPECT_EQ(alertMessage(), std::optional<std::string>("无法下载\"notes.txt\"文件，您的访问权限不足"));
  EXPECT_FALSE(chosen->docDownload());
  PXDSingleAlertView::sharedAlertView()->dismiss();

  server().korp().clearRequests();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  clearNotices();
  download("notes.txt");
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_TRUE(server().korp().requestsFor("/perm1", "check").empty());
}

// The form that records an answer to the Wi-Fi question first: button 0
// turns Wi-Fi only on, 1 off, any other leaves it; the record waits.
TEST_F(FavoritesDownload, TheFormWithTheWifiAnswerSetsTheSettingThenQueues) {
  const struct {
    const char* label;
    bool before;
    std::int64_t button;
    bool recorded;
    bool after;
  } cases[] = {{"0", false, 0, true, true},       {"1", true, 1, true, false}, {"2 keeps on", true, 2, true, true},
               {"2 keeps off", false, 2, true, false}, {"not recorded", false, 0, false, false}};
  auto chosen = held(page, "readme.txt");
  const ns::Dictionary metadata{{"rev", revOf(chosen)}, {"size", 43}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    store->setSWifiOnly(c.before);
    recordFor(chosen, 2, revOf(chosen), false, 20);
    page->loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(chosen, c.button, metadata,
                                                                                             c.recorded, false);
    EXPECT_EQ(store->sWifiOnly(), c.after);
    ASSERT_TRUE(chosen->docDownload());
    EXPECT_EQ(chosen->docDownload()->status(), 0);
    EXPECT_EQ(chosen->docDownload()->downloadedSize(), 20) << "the same revision keeps its bytes";
  }
}

}  // namespace
}  // namespace favoritestest
