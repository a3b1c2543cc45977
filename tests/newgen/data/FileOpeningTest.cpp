// Opening a document from the store's side: the download record, the stale
// local copy, which screen learns what it shows, closing the open screen on
// the pad, and the entry behind a transfer or history row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/model/FolderStructEntities.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/ViewController.h"
#include "tests/newgen/data/StoreFixture.h"

namespace {

namespace fs = std::filesystem;

// A bare transfer screen whose one real member is the open view controller. A test sets openScreen
// to decide what the store finds there; the upload count and the downloader answer as empty.
class OpenScreenHolder : public ns::Object, public PXDTransferScreen {
 public:
  std::size_t uploadArrCount() const override { return 0; }
  std::shared_ptr<ui::ViewController> viewControllerIPhone() const override { return openScreen; }
  void setViewControllerIPhone(std::shared_ptr<ui::ViewController> screen) override { openScreen = std::move(screen); }
  std::shared_ptr<ns::Object> downloader() const override { return nullptr; }
  void setDownloader(std::shared_ptr<ns::Object>) override {}
  std::shared_ptr<ui::ViewController> openScreen;
};

// What the transfer screens and the open views were told.
struct Screens {
  int badgeRefreshes = 0;
  std::shared_ptr<cd::ManagedObject> running;
  std::shared_ptr<OpenScreenHolder> transfer = std::make_shared<OpenScreenHolder>();
  std::vector<ns::Value> closedScreens;
  std::vector<std::shared_ptr<cd::ManagedObject>> previewItems;
};
// The registered factories take no arguments, so the router actions reach the running test's
// record through this pointer. They dereference it without a check, so it has to be set for as
// long as the two targets are registered.
Screens* gScreens = nullptr;

class TransferTarget : public kit::RouterTarget {
 public:
  TransferTarget() {
    addAction("Action_PXDTransferIsShowFlagOfDownloadAndUpload", [](const ns::Value&) {
      ++gScreens->badgeRefreshes;
      return ns::Value();
    });
    addAction("Action_PXDDownloadIsFileDownloading",
              [](const ns::Value&) { return routerRecordValue(gScreens->running); });
    // The cast picks the ns::Object base, which is what an ns::Value is built from here; the
    // holder has PXDTransferScreen as a second base.
    addAction("Action_PXDTransferSharedManager",
              [](const ns::Value&) { return ns::Value(std::static_pointer_cast<ns::Object>(gScreens->transfer)); });
  }
};

class OpenTarget : public kit::RouterTarget {
 public:
  OpenTarget() {
    addAction("Action_CloseCurrentPreview_PXDPhoneNewDetailViewController", [](const ns::Value& params) {
      // A call without a dictionary is still recorded, as an empty value, so the size of the list
      // counts the calls whatever they carried.
      gScreens->closedScreens.push_back(params.isDictionary() ? params.dictionary().get("crl") : ns::Value());
      return ns::Value();
    });
    addAction("Action_PXDOpenFileWithOtherappViewSetPreviewItem", [](const ns::Value& params) {
      gScreens->previewItems.push_back(
          params.isDictionary() ? routerRecordOf(params.dictionary().get("previewItem")) : nullptr);
      return ns::Value();
    });
  }
};

// Runs the real store against the two router targets above. A test fills the managed object
// context, calls the store, then reads both the records and what the targets wrote into screens_.
class FileOpening : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    gScreens = &screens_;
    store_->setSUserId(std::string("1001"));
    // This is the store's own context, so records inserted by a test are the ones the store works
    // on, and hasChanges() tells whether the store has saved them.
    context_ = store_->coreDataOperator()->managedObjectContext();
    auto& router = kit::Router::sharedInstance();
    router.registerTargetClass("Target_PXDTransfer", [] { return std::make_shared<TransferTarget>(); });
    router.registerTargetClass("Target_DocumentOpenModule", [] { return std::make_shared<OpenTarget>(); });
  }
  void TearDown() override {
    auto& router = kit::Router::sharedInstance();
    router.unregisterTargetClass("Target_PXDTransfer");
    router.unregisterTargetClass("Target_DocumentOpenModule");
    // The open entry, the opening flag and the device idiom outlive a single test body, so they
    // are put back here. The base class comes last because store_ is still needed until then.
    store_->setOpenDocRelation(nullptr);
    store_->setIsCommonOpen(false);
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = ns::Idiom::Phone;
    ns::DeviceSettings::set(settings);
    gScreens = nullptr;
    StoreTest::TearDown();
  }

  template <class T>
  std::shared_ptr<T> insert() {
    // The cast gives null when the entity's class is not T. Callers use the result unchecked, so
    // T::kEntityName must name T's own entity.
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_));
  }
  std::shared_ptr<DocRelation> entry(const std::string& id) {
    auto relation = insert<DocRelation>();
    relation->setDocID(id);
    auto detail = insert<DocDetail>();
    detail->setDocName(std::string("report.docx"));
    detail->setDataSize(4096);
    // Revision r2 and size 4096 are what a download record has to take over from the detail;
    // withLocalCopy writes the older r1, so a refresh shows.
    detail->setRev(std::string("r2"));
    relation->setDocDetail(detail);
    return relation;
  }
  // A download record with a local copy on disk.
  std::string withLocalCopy(const std::shared_ptr<DocRelation>& relation, std::int64_t status) {
    // The relation must already have a docID, since it is dereferenced below. The 100 downloaded
    // bytes and revision r1 are leftovers that a reset has to overwrite.
    auto download = insert<DocDownload>();
    std::string cachePath =
        PXDData::creatFileCachePathFromFileName_docID_cacheType("report.docx", *relation->docID(), "downloadCache");
    download->setCachePath(cachePath);
    download->setStatus(status);
    download->setDownloadedSize(100);
    download->setRev(std::string("r1"));
    relation->setDocDownload(download);
    // The record keeps the relative path, while the disk needs the absolute one. The returned
    // absolute path lets a test check whether the file is still there.
    std::string file = PXDData::getAbsolutePathWithRelativePath(cachePath);
    // An ofstream does not create folders and fails silently. Without this step the file would
    // never exist, and a check that it was removed would pass for the wrong reason.
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "partial";
    return file;
  }

  Screens screens_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

TEST_F(FileOpening, TheDownloadRecordIsMadeOrResetForOpening) {
  auto fresh = entry("gns://A/B");
  store_->creatOrUpdateDocDownload(fresh);
  auto made = fresh->docDownload();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->docID(), "gns://A/B");
  EXPECT_EQ(made->docName(), "report.docx");
  EXPECT_EQ(made->dataSize(), 4096);
  EXPECT_EQ(made->rev(), "r2");
  EXPECT_EQ(made->status(), 0);
  // Exact equality holds only because the clock does not move between the store's call and this
  // line.
  EXPECT_EQ(made->downloadDate(), ns::Date::date());
  EXPECT_FALSE(context_->hasChanges());

  auto reused = entry("gns://A/C");
  withLocalCopy(reused, 6);
  auto before = reused->docDownload();
  store_->creatOrUpdateDocDownload(reused);
  // The same record object is kept and reset, not exchanged for a new one, so other references to
  // it stay valid.
  EXPECT_EQ(reused->docDownload(), before);
  EXPECT_EQ(before->downloadedSize(), 0);
  EXPECT_EQ(before->status(), 0);
  EXPECT_EQ(before->rev(), "r2");
  EXPECT_EQ(before->cachePath(), "A/C/downloadCache/report.docx");
  EXPECT_FALSE(context_->hasChanges());
}

TEST_F(FileOpening, AStaleCopyGoesAndTheRightScreenLearnsWhatItShows) {
  struct Case {
    const char* label;
    bool replace;
    std::int64_t status;
    const char* controlType;
    bool copyRemoved;
    bool openScreenSet;
    bool previewItemSet;
  };
  // Removal has two separate causes. The first row has a finished copy (5) that goes only because
  // replace is set; the second has replace off, so the failed status (6) alone removes it.
  // Statuses 5 and 2 without replace keep the file. The control type decides separately which
  // screen is told, and an unknown one tells neither.
  const std::vector<Case> cases = {
      {"replace, common open", true, 5, "commonOpen", true, true, false},
      {"failed before, open with another app", false, 6, "thirdOpen", true, false, true},
      {"finished, kept", false, 5, "commonOpen", false, true, false},
      {"paused, unknown control type", false, 2, "somethingElse", false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Assigning in place keeps the address of screens_, so gScreens stays valid while the counters
    // and lists start empty for this row.
    screens_ = Screens{};
    store_->setOpenDocRelation(nullptr);
    // Each row gets its own id, D0 to D3, and with it its own cache folder, so a file left by one
    // row cannot affect the next.
    auto relation = entry("gns://A/D" + std::to_string(n++));
    std::string file = withLocalCopy(relation, c.status);
    store_->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(relation, c.replace,
                                                                                     c.controlType);
    EXPECT_EQ(!fs::exists(file), c.copyRemoved);
    EXPECT_EQ(store_->openDocRelation() == relation, c.openScreenSet);
    EXPECT_EQ(screens_.previewItems.size(), c.previewItemSet ? 1u : 0u);
    // EXPECT_EQ does not stop the test on failure, so the list is checked again before it is
    // indexed.
    if (c.previewItemSet && !screens_.previewItems.empty()) {
      EXPECT_EQ(screens_.previewItems[0], relation);
    }
    EXPECT_EQ(screens_.badgeRefreshes, 1);
    // The transfer control runs the opened document's download at once.
    EXPECT_EQ(relation->docDownload()->status(), 1);
  }

  // A download in progress goes back to waiting for the opened document.
  auto other = entry("gns://A/Running");
  withLocalCopy(other, 1);
  // withLocalCopy leaves the total size unset; with 4096 here, the 100 downloaded bytes describe a
  // transfer that is partly done.
  other->docDownload()->setDataSize(4096);
  screens_ = Screens{};
  // This has to follow the reset of screens_, which would clear it. The router action hands this
  // record to a caller asking what is downloading.
  screens_.running = other->docDownload();
  auto opened = entry("gns://A/Opened");
  store_->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(opened, true, "commonOpen");
  // The two statuses change places: the running record goes from 1 to 0, and the opened document's
  // goes to 1.
  EXPECT_EQ(other->docDownload()->status(), 0);
  EXPECT_EQ(opened->docDownload()->status(), 1);
}

TEST_F(FileOpening, TheOpenScreenClosesOnlyOnThePadDuringAnOpening) {
  auto openScreen = std::make_shared<ui::ViewController>();
  struct Case {
    ns::Idiom idiom;
    bool isCommonOpen;
    bool holdsScreen;
    bool closed;
  };
  // The first row meets all three conditions: pad, an opening under way, and a screen held. Each
  // other row drops exactly one of them, so each condition is shown to be necessary.
  for (const Case& c : {Case{ns::Idiom::Pad, true, true, true}, Case{ns::Idiom::Phone, true, true, false},
                        Case{ns::Idiom::Pad, false, true, false}, Case{ns::Idiom::Pad, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << (c.idiom == ns::Idiom::Pad ? "pad" : "phone") << c.isCommonOpen
                                    << c.holdsScreen);
    // The rows share screens_, so a close recorded by an earlier row would otherwise be counted
    // again.
    screens_.closedScreens.clear();
    screens_.transfer->openScreen = c.holdsScreen ? openScreen : nullptr;
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = c.idiom;
    ns::DeviceSettings::set(settings);
    store_->setIsCommonOpen(c.isCommonOpen);
    store_->removeOpenView();
    // ASSERT rather than EXPECT, because the next check indexes the list.
    ASSERT_EQ(screens_.closedScreens.size(), c.closed ? 1u : 0u);
    if (c.closed) {
      EXPECT_EQ(screens_.closedScreens[0].objectAs<ui::ViewController>(), openScreen);
    }
  }
}

TEST_F(FileOpening, ATransferOrHistoryRowGivesItsEntry) {
  auto owned = entry("gns://A/E");
  auto ownedRow = insert<DocDownload>();
  ownedRow->setDocID(std::string("gns://A/E"));
  owned->setDocDownload(ownedRow);
  // A row that already belongs to an entry gives back that same entry instead of a second one for
  // the document.
  EXPECT_EQ(PXDData::openFileGetDocRealtionFromObject(ownedRow), owned);

  // A download row of its own, and a history row of the same document.
  auto row = insert<DocDownload>();
  row->setDocID(std::string("gns://A/F"));
  row->setDocName(std::string("plan.xlsx"));
  row->setDataSize(77);
  row->setRev(std::string("r9"));
  // Nothing links this history row to the download row except the equal docID, so finding it on
  // the new entry below shows a match by id.
  auto history = insert<History>();
  history->setDocID(std::string("gns://A/F"));
  auto made = PXDData::openFileGetDocRealtionFromObject(row);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->docID(), "gns://A/F");
  ASSERT_TRUE(made->docDetail());
  EXPECT_EQ(made->docDetail()->docName(), "plan.xlsx");
  EXPECT_EQ(made->docDetail()->dataSize(), 77);
  EXPECT_EQ(made->docDetail()->rev(), "r9");
  EXPECT_FALSE(made->docDetail()->downloadStatus());
  EXPECT_EQ(made->docDownload(), row);
  EXPECT_EQ(made->history(), history);
  // The new entry is built from the row alone and is not placed under a folder, so code that
  // receives it must cope with a missing parent.
  EXPECT_FALSE(made->parent());

  auto recent = insert<History>();
  recent->setDocID(std::string("gns://A/G"));
  recent->setDocName(std::string("notes.txt"));
  auto fromHistory = PXDData::openFileGetDocRealtionFromObject(recent);
  ASSERT_TRUE(fromHistory && fromHistory->docDetail());
  EXPECT_EQ(fromHistory->docDetail()->docName(), "notes.txt");
  // The history row was given no revision, so the detail has none either.
  EXPECT_FALSE(fromHistory->docDetail()->rev());

  // A record that is neither a download nor a history row gives nothing, and so does null.
  EXPECT_FALSE(PXDData::openFileGetDocRealtionFromObject(insert<DocDetail>()));
  EXPECT_FALSE(PXDData::openFileGetDocRealtionFromObject(nullptr));
}

}  // namespace
