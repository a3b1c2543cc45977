// The typed router wrappers of the transfer engine's targets "PXDUpload",
// "PXDDownload" and "PXDAutoSave": which action each calls, what it puts
// under which key when an argument is missing, and what each answers when
// the target is not there.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "platform/kits/router/Router.h"
#include "shell/Target_PXDAutoSave.h"
#include "shell/Target_PXDDownload.h"
#include "shell/Target_PXDUpload.h"

namespace {

// Checks the typed wrappers of ModuleRouter without running the transfer engine. For each test the
// three router targets are replaced by recorders that append every call to one shared list. The
// first test runs a table of wrapper calls and compares target, action and parameters with the
// recorded call; the second removes the targets and checks what the wrappers answer on their own.
// The real targets have to be registered again after each test, because the recorders write into
// the fixture.
struct SentCall {
  std::string target;
  std::string action;
  ns::Value params;
};

// Answers every action of one target by recording it.
class WrapperRecordingTarget : public kit::RouterTarget {
 public:
  // The lambda keeps copies of the target and action names but only a reference to the list, so
  // the list must outlive the recorder. Names are recorded without the "Action_" prefix, which
  // lets them be compared directly with the table. The nil answer is enough for the wrappers that
  // return something, since only the call is under test.
  WrapperRecordingTarget(std::string target, const std::vector<std::string>& actions, std::vector<SentCall>& sent) {
    for (const auto& action : actions)
      addAction("Action_" + action, [target, action, &sent](const ns::Value& params) {
        sent.push_back({target, action, params});
        return ns::Value();
      });
  }
};

// What a key must hold.
enum class Sent { NullPlaceholder, EmptyText, IntegerZero, BooleanYes, Text, Number, Object, Block };

// One wrapper call and what must be recorded for it. Target and action are written without their
// router prefixes, and the keys are the full set: an additional key fails the case just as a
// missing one does.
struct WrapperCase {
  const char* name;
  std::function<void(ModuleRouter&)> call;
  const char* target;
  const char* action;
  std::map<std::string, Sent> keys;  // empty: no dictionary at all
};

// The kinds are kept strictly apart, because the receiving action can tell them apart too. A NO
// has to be an integer 0 while a YES has to be a real boolean; Text and Number reject the empty
// string and 0, so that a substitute cannot pass for an argument that was given.
bool holds(const ns::Value& v, Sent kind) {
  switch (kind) {
    case Sent::NullPlaceholder: return v.isNull();
    case Sent::EmptyText: return v.isString() && v.stringValue().empty();
    case Sent::IntegerZero: return v.isInteger() && v.integerValue() == 0;
    case Sent::BooleanYes: return v.isBool() && v.boolValue();
    case Sent::Text: return v.isString() && !v.stringValue().empty();
    case Sent::Number: return v.isNumber() && v.integerValue() != 0;
    case Sent::Object: return v.isObject();
    // The object is asked for as a block with exactly this signature, so a block wrapped under
    // another signature does not count.
    case Sent::Block: return bool(v.objectAs<RouterBlock<void(bool, const std::string&)>>());
  }
  // Reached only for a value outside the enumeration. As the switch has no default, compilers can
  // warn when a new kind is left out.
  return false;
}

// Serves three purposes: it tells the recorders which actions to offer, the coverage check which
// actions need a case, and the second test which targets to remove. An action added here without a
// case in the table makes the first test fail.
const std::map<std::string, std::vector<std::string>> kTransferTargetActions = {
    {"PXDUpload",
     {"PXDUploadGetIsUploading", "PXDUploadStartUploadWithDocUpload", "PXDUploadPauseUpload",
      "PXDUploadPauseUploadWhenKillApp", "PXDUploadRestartUploadWhenBecomeActive", "PXDUploadRequestBackgroundSession",
      "PXDUploadRequestTaskPartUploadPutCancel"}},
    {"PXDDownload",
     {"PXDDownloadInitWithThumbnailFile", "PXDDownloadInitWithPreviewFile", "PXDDownloadSetControllerWithDownload",
      "PXDDownloadSetDownloaderDelegate", "PXDDownloadStartDownload", "PXDDownloadCancelDownload",
      "PXDDownloadRequestInit", "PXDDownloadRequestGetBackgroundSession"}},
    {"PXDAutoSave",
     {"PXDAutoSaveCheckAlbumForStartBackupType", "PXDAutoSaveGetIsCanceled", "PXDAutoSaveSetIsCanceled",
      "PXDAutoSaveAutoSavePause", "PXDAutoSaveChangeFinishTimeWhenLogout", "PXDAutoSaveHandleNetChangeWith",
      "PXDAutoSaveOnePhotoUploadFinishWith", "PXDAutoSaveClickPauseBtn", "PXDAutoSavePauseUploadWhenWiFiOnly",
      "PXDAutoSaveSetUploadPathID", "PXDAutoSaveGetUploadPathID", "PXDAutoSaveSetFinishTime",
      "PXDAutoSaveGetFinishTime", "PXDAutoSaveSetVideoFinishTime", "PXDAutoSaveGetVideoFinishTime",
      "PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler"}},
};

class TransferWrappersTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [target, actions] : kTransferTargetActions) {
      // The factory outlives this loop, so it takes its own copy of the list. It also holds the
      // fixture through sent_, which is why it must not stay registered once the test is over.
      auto list = actions;
      kit::Router::sharedInstance().registerTargetClass(
          "Target_" + target, [this, target, list] { return std::make_shared<WrapperRecordingTarget>(target, list, sent_); });
    }
  }
  // Registers the real targets under the same names. This replaces the recorders after the first
  // test and fills the gap after the second, which has removed them; later tests in the same
  // process then find the real engine again.
  void TearDown() override {
    Target_PXDUpload::registerWithRouter();
    Target_PXDDownload::registerWithRouter();
    Target_PXDAutoSave::registerWithRouter();
  }
  // Calls from all three targets in the order they came. The framework builds a new fixture for
  // each test, so the list starts empty.
  std::vector<SentCall> sent_;
};

TEST_F(TransferWrappersTest, EachWrapperCallsItsActionWithItsKeysAndSubstitutes) {
  // Stands in for a controller, a downloader and an upload request alike; the check only asks
  // whether an object arrived, not which. The lambdas hold it by reference, so it has to live as
  // long as the table.
  auto object = std::make_shared<ns::Object>();
  // Where an argument can be missing, the table shows its substitute: a null placeholder for a
  // record, file or downloader, an empty string for a text, and integer 0 for a time, whether the
  // time is nil or null. StartDownload with neither type nor downloader still sends three keys:
  // the flag as text, fileType as "" and downloader as null. The two setters of a controller pass
  // no downloader but a real controller, so swapped keys would show.
  const WrapperCase cases[] = {
      // "PXDUpload"
      {"GetIsUploading", [](ModuleRouter& r) { r.PXDUpload_GetIsUploading(); }, "PXDUpload", "PXDUploadGetIsUploading", {}},
      {"StartUpload no record", [](ModuleRouter& r) { r.PXDUpload_StartUploadWithDocUpload(nullptr); }, "PXDUpload",
       "PXDUploadStartUploadWithDocUpload", {{"docUpload", Sent::NullPlaceholder}}},
      {"PauseUpload no record", [](ModuleRouter& r) { r.PXDUpload_PauseUpload(nullptr); }, "PXDUpload",
       "PXDUploadPauseUpload", {{"docUpload", Sent::NullPlaceholder}}},
      {"PauseUploadWhenKillApp", [](ModuleRouter& r) { r.PXDUpload_PauseUploadWhenKillApp(); }, "PXDUpload",
       "PXDUploadPauseUploadWhenKillApp", {}},
      {"RestartUploadWhenBecomeActive", [](ModuleRouter& r) { r.PXDUpload_RestartUploadWhenBecomeActive(); },
       "PXDUpload", "PXDUploadRestartUploadWhenBecomeActive", {}},
      {"BackgroundSession", [](ModuleRouter& r) { r.PXDUploadRequest_BackgroundSession(); }, "PXDUpload",
       "PXDUploadRequestBackgroundSession", {}},
      {"TaskPartUploadPutCancel none", [](ModuleRouter& r) { r.PXDUploadRequest_TaskPartUploadPutCancel(ns::Value()); },
       "PXDUpload", "PXDUploadRequestTaskPartUploadPutCancel", {{"uploadRequest", Sent::NullPlaceholder}}},
      {"TaskPartUploadPutCancel", [&](ModuleRouter& r) { r.PXDUploadRequest_TaskPartUploadPutCancel(ns::Value(object)); },
       "PXDUpload", "PXDUploadRequestTaskPartUploadPutCancel", {{"uploadRequest", Sent::Object}}},
      // "PXDDownload"
      {"InitWithThumbnailFile none", [](ModuleRouter& r) { r.PXDDownload_InitWithThumbnailFile(nullptr); },
       "PXDDownload", "PXDDownloadInitWithThumbnailFile", {{"file", Sent::NullPlaceholder}}},
      {"InitWithPreviewFile none", [](ModuleRouter& r) { r.PXDDownload_InitWithPreviewFile(nullptr); }, "PXDDownload",
       "PXDDownloadInitWithPreviewFile", {{"file", Sent::NullPlaceholder}}},
      {"SetController", [&](ModuleRouter& r) { r.PXDDownload_SetControllerWithDownloader_UIViewController(nullptr, object); },
       "PXDDownload", "PXDDownloadSetControllerWithDownload",
       {{"downloader", Sent::NullPlaceholder}, {"controller", Sent::Object}}},
      {"SetDownloaderDelegate", [&](ModuleRouter& r) { r.PXDDownload_SetDownloaderDelegate_UIViewController(nullptr, object); },
       "PXDDownload", "PXDDownloadSetDownloaderDelegate",
       {{"downloader", Sent::NullPlaceholder}, {"controller", Sent::Object}}},
      {"StartDownload no type, no downloader",
       [](ModuleRouter& r) { r.PXDDownload_StartDownload_fileType_Download("isThumbnail", std::nullopt, nullptr); },
       "PXDDownload", "PXDDownloadStartDownload",
       {{"downloadFlag", Sent::Text}, {"fileType", Sent::EmptyText}, {"downloader", Sent::NullPlaceholder}}},
      {"StartDownload",
       [&](ModuleRouter& r) { r.PXDDownload_StartDownload_fileType_Download("isPreview", "img_normal", object); },
       "PXDDownload", "PXDDownloadStartDownload",
       {{"downloadFlag", Sent::Text}, {"fileType", Sent::Text}, {"downloader", Sent::Object}}},
      {"CancelDownload none", [](ModuleRouter& r) { r.PXDDownload_CancelDownload(nullptr); }, "PXDDownload",
       "PXDDownloadCancelDownload", {{"downloader", Sent::NullPlaceholder}}},
      {"GetBackgroundSession", [](ModuleRouter& r) { r.PXDDownloadRequest_GetBackgroundSession(); }, "PXDDownload",
       "PXDDownloadRequestGetBackgroundSession", {}},
      {"RequestInit", [](ModuleRouter& r) { r.PXDDownloadRequest_Init(); }, "PXDDownload", "PXDDownloadRequestInit", {}},
      // "PXDAutoSave"
      {"CheckAlbum no type", [](ModuleRouter& r) { r.PXDAutoSave_CheckAlbumForStartBackupType(std::nullopt); },
       "PXDAutoSave", "PXDAutoSaveCheckAlbumForStartBackupType", {{"type", Sent::EmptyText}}},
      {"CheckAlbum", [](ModuleRouter& r) { r.PXDAutoSave_CheckAlbumForStartBackupType("isAll"); }, "PXDAutoSave",
       "PXDAutoSaveCheckAlbumForStartBackupType", {{"type", Sent::Text}}},
      {"GetIsCanceled", [](ModuleRouter& r) { r.PXDAutoSave_GetIsCanceled(); }, "PXDAutoSave", "PXDAutoSaveGetIsCanceled", {}},
      {"SetIsCanceled NO", [](ModuleRouter& r) { r.PXDAutoSave_SetIsCanceled(false); }, "PXDAutoSave",
       "PXDAutoSaveSetIsCanceled", {{"isCanceled", Sent::IntegerZero}}},
      {"SetIsCanceled YES", [](ModuleRouter& r) { r.PXDAutoSave_SetIsCanceled(true); }, "PXDAutoSave",
       "PXDAutoSaveSetIsCanceled", {{"isCanceled", Sent::BooleanYes}}},
      {"AutoSavePause", [](ModuleRouter& r) { r.PXDAutoSave_AutoSavePause(); }, "PXDAutoSave", "PXDAutoSaveAutoSavePause", {}},
      {"ChangeFinishTimeWhenLogout", [](ModuleRouter& r) { r.PXDAutoSave_ChangeFinishTimeWhenLogout(); }, "PXDAutoSave",
       "PXDAutoSaveChangeFinishTimeWhenLogout", {}},
      {"HandleNetChangeWith", [](ModuleRouter& r) { r.PXDAutoSave_HandleNetChangeWith(ns::Notification{}); },
       "PXDAutoSave", "PXDAutoSaveHandleNetChangeWith", {{"notification", Sent::Object}}},
      {"OnePhotoUploadFinishWith", [](ModuleRouter& r) { r.PXDAutoSave_OnePhotoUploadFinishWith(); }, "PXDAutoSave",
       "PXDAutoSaveOnePhotoUploadFinishWith", {}},
      {"ClickPauseBtn", [](ModuleRouter& r) { r.PXDAutoSave_ClickPauseBtn(); }, "PXDAutoSave", "PXDAutoSaveClickPauseBtn", {}},
      {"PauseUploadWhenWiFiOnly", [](ModuleRouter& r) { r.PXDAutoSave_PauseUploadWhenWiFiOnly(); }, "PXDAutoSave",
       "PXDAutoSavePauseUploadWhenWiFiOnly", {}},
      {"SetUploadPathID none", [](ModuleRouter& r) { r.PXDAutoSave_SetUploadPathID(std::nullopt); }, "PXDAutoSave",
       "PXDAutoSaveSetUploadPathID", {{"uploadPathID", Sent::EmptyText}}},
      {"SetUploadPathID", [](ModuleRouter& r) { r.PXDAutoSave_SetUploadPathID("gns://A/B"); }, "PXDAutoSave",
       "PXDAutoSaveSetUploadPathID", {{"uploadPathID", Sent::Text}}},
      {"GetUploadPathID", [](ModuleRouter& r) { r.PXDAutoSave_GetUploadPathID(); }, "PXDAutoSave", "PXDAutoSaveGetUploadPathID", {}},
      {"SetFinishTime none", [](ModuleRouter& r) { r.PXDAutoSave_SetFinishTime(ns::Value()); }, "PXDAutoSave",
       "PXDAutoSaveSetFinishTime", {{"finishTime", Sent::IntegerZero}}},
      {"SetFinishTime null", [](ModuleRouter& r) { r.PXDAutoSave_SetFinishTime(ns::Value::null()); }, "PXDAutoSave",
       "PXDAutoSaveSetFinishTime", {{"finishTime", Sent::IntegerZero}}},
      {"SetFinishTime", [](ModuleRouter& r) { r.PXDAutoSave_SetFinishTime(ns::Value(1700000000000000LL)); }, "PXDAutoSave",
       "PXDAutoSaveSetFinishTime", {{"finishTime", Sent::Number}}},
      {"GetFinishTime", [](ModuleRouter& r) { r.PXDAutoSave_GetFinishTime(); }, "PXDAutoSave", "PXDAutoSaveGetFinishTime", {}},
      {"SetVideoFinishTime none", [](ModuleRouter& r) { r.PXDAutoSave_SetVideoFinishTime(ns::Value()); }, "PXDAutoSave",
       "PXDAutoSaveSetVideoFinishTime", {{"videoFinishTime", Sent::IntegerZero}}},
      {"GetVideoFinishTime", [](ModuleRouter& r) { r.PXDAutoSave_GetVideoFinishTime(); }, "PXDAutoSave",
       "PXDAutoSaveGetVideoFinishTime", {}},
      {"AlbumDocID", [](ModuleRouter& r) { r.PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler([](bool, const std::string&) {}); },
       "PXDAutoSave", "PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler", {{"completionHandler", Sent::Block}}},
  };
  // Counts the cases per action, for the check at the end that no listed action was left out.
  std::map<std::string, int> covered;
  for (const WrapperCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The list grows with every call; emptied here, it holds only what this case sends.
    sent_.clear();
    c.call(ModuleRouter::sharedInstance());
    // Exactly one call, so a wrapper that triggers a second action fails. The assertion also
    // guards the accesses to the first element below.
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].target, c.target);
    EXPECT_EQ(sent_[0].action, c.action);
    ++covered[c.action];
    if (c.keys.empty()) {
      // A wrapper without arguments must pass nil; an empty dictionary would fail here.
      EXPECT_TRUE(sent_[0].params.isNil()) << sent_[0].params.description();
      continue;
    }
    ASSERT_TRUE(sent_[0].params.isDictionary());
    const ns::Dictionary& params = sent_[0].params.dictionary();
    // Equal counts rule out additional keys and the loop below rules out missing or wrong ones, so
    // together they demand an exact match.
    EXPECT_EQ(params.count(), c.keys.size()) << sent_[0].params.description();
    for (const auto& [key, kind] : c.keys) {
      EXPECT_TRUE(holds(params.get(key), kind)) << key << ": " << params.get(key).description();
    }
  }
  // Every action of the three targets has its wrapper.
  for (const auto& [target, actions] : kTransferTargetActions)
    for (const auto& action : actions) EXPECT_TRUE(covered.count(action)) << action;
}

// SetUp has registered the recorders, so they are taken out again first. What the wrappers then
// answer is their own default: false for a flag, nil for a value and an empty pointer for an
// object.
TEST_F(TransferWrappersTest, WithoutTheTargetsTheWrappersAnswerNothingNoOrZero) {
  for (const auto& [target, actions] : kTransferTargetActions)
    kit::Router::sharedInstance().unregisterTargetClass("Target_" + target);
  auto& router = ModuleRouter::sharedInstance();
  EXPECT_FALSE(router.PXDAutoSave_GetIsCanceled());
  EXPECT_TRUE(router.PXDAutoSave_GetFinishTime().isNil());
  EXPECT_TRUE(router.PXDAutoSave_GetVideoFinishTime().isNil());
  EXPECT_TRUE(router.PXDAutoSave_GetUploadPathID().isNil());
  EXPECT_FALSE(router.PXDUpload_GetIsUploading());
  EXPECT_TRUE(router.PXDUploadRequest_BackgroundSession().isNil());
  EXPECT_TRUE(router.PXDDownloadRequest_GetBackgroundSession().isNil());
  // No file is given, as in the table above, but here the answer is what counts: there is no
  // downloader, and the call still returns normally.
  EXPECT_FALSE(router.PXDDownload_InitWithThumbnailFile(nullptr));
  EXPECT_FALSE(router.PXDDownload_InitWithPreviewFile(nullptr));
  EXPECT_FALSE(router.PXDDownloadRequest_Init());
  // Commands go nowhere, and a block is never called.
  bool answered = false;
  // The flag would turn true if the wrapper called the block itself to report a failure; a caller
  // waiting for the answer gets none.
  router.PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler([&](bool, const std::string&) { answered = true; });
  router.PXDAutoSave_ClickPauseBtn();
  router.PXDUpload_PauseUpload(nullptr);
  router.PXDDownload_CancelDownload(nullptr);
  EXPECT_FALSE(answered);
  // Shows that the recorders were really out of reach, so the answers above did not come from
  // them.
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
