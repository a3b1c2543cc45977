// The restore on the runner's road: the check runs on the request queue as
// the screens have it, tells the failure and queues the delegate call that
// continues the run, or none. A name clash takes the choice remembered for
// the entry's kind, or waits there for the server's free name and has the
// screen show the same-name dialog, whose choices (kept in the store) the
// tests make through the dialog itself.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"
#include "tests/newgen/recycle/RecycleFixture.h"

namespace {

class RecycleRestore : public RecycleFixture {
 protected:
  void SetUp() override {
    RecycleFixture::SetUp();
    file_ = recycle("Alice/Documents/readme.txt");
    folder_ = recycle("Alice/Photos");
  }

  std::shared_ptr<DocRecycle> fileRecord() { return binRecord(file_, "readme.txt", false); }
  std::shared_ptr<DocRecycle> folderRecord() { return binRecord(folder_, "Photos", true); }

  // Restores as the screens do: the completion runs on the request queue and
  // hands a failure to the check there; a success goes on with the next
  // entry itself.
  std::shared_ptr<PXDRecycleRestoreRequest> restore(const std::shared_ptr<DocRecycle>& record, std::int64_t ondup,
                                                    std::shared_ptr<recycleRestoreRequestDelegate> delegate) {
    auto request = PXDRecycleRestoreRequest::initWithDocRecycle_ondup(record, ondup);
    ns::URLRequest built = *request->getURLRequest();
    request->setRestoreRecycleFailedDelegate(delegate);
    EXPECT_EQ(timesLive(request.get()), 0u);
    bool done = false;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::string("mutiRestoreRecycle"), std::nullopt,
        [&done, request, delegate](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          if (PXDRequestOutcome{d, r, e}.isSuccess()) {
            ns::DispatchQueue::main()->async([delegate] { delegate->restoreItemOneByOne(1); });
          } else {
            request->checkDataException_withResponse_withError(d, r, e);
          }
          ns::DispatchQueue::main()->async([&done] { done = true; });
        });
    waitFor([&] { return done; });
    ns::RunLoop::main().drain();
    return request;
  }
  std::shared_ptr<PXDRecycleRestoreRequest> restore(const std::shared_ptr<DocRecycle>& record, std::int64_t ondup = 1) {
    return restore(record, ondup, delegate_);
  }

  // Another entry of the same name where the entry was.
  void takeTheName(const std::string& folderPath, const std::string& name, bool asFolder) {
    if (asFolder)
      org().addFolder(docid(folderPath), name);
    else
      org().addFile(docid(folderPath), name, "again");
  }

  std::size_t suggestionsAsked() { return vlsp().requestsFor("/recycle", "getsuggestname").size(); }

  // The same-name dialog for the record: its box when asked, then "确定"
  // (ok) or "取消"; it keeps the choice in the store.
  void answerTheDialog(const std::shared_ptr<DocRecycle>& record, bool box, bool ok) {
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    dialog->setDelegate(nullptr);
    dialog->createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(host_, "new name", record);
    if (box) dialog->choose(dialog->chooseButton());
    if (ok)
      dialog->recycleConfirm(nullptr);
    else
      dialog->recycleCancel(nullptr);
  }

  std::shared_ptr<ui::View> host_ = std::make_shared<ui::View>();

  std::string file_, folder_;
  std::shared_ptr<RecordingRestoreDelegate> delegate_ = restoreDelegate();
};

TEST_F(RecycleRestore, ARestoreThatSucceedsGoesOnWithTheNextEntry) {
  restore(fileRecord());
  EXPECT_EQ(seen(), Lines{nextRestore(1)});
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
  EXPECT_FALSE(org().recycled(file_));
}

struct RestoreCase {
  const char* name;
  long errcode;
  Lines seen;
  bool folder = false;
  bool ipDisabled = false;
};

TEST_F(RecycleRestore, EachOutcomeShowsItsMessageAndCallsItsDelegateOrNone) {
  const RestoreCase cases[] = {
      {"missing file", 403015, {notice("文件\"readme.txt\"不存在"), nextRestore(1)}},
      {"missing folder", 403015, {notice("文件夹\"Photos\"不存在"), nextRestore(1)}, true},
      {"gone file", 404006, {notice("文件\"readme.txt\"已不存在，无法还原"), nextRestore(1)}},
      {"gone folder", 404006, {notice("文件夹\"Photos\"已不存在，无法还原"), nextRestore(1)}, true},
      {"wrong password", 401003, {notice(kServerText), nextRestore(1)}},
      {"expired password", 401012, {notice(kServerText), nextRestore(1)}},
      {"initial password", 401017, {notice(kServerText), nextRestore(1)}},
      {"password rule",
       401015,
       {notice("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。"),
        nextRestore(1)}},
      {"not a sign-out", 400003, {kServerAlert}},
      {"disabled device", 401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
      {"client disabled", 401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
      {"address range", 401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
      {"bound device",
       401011,
       {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
      {"network changed", 401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
      {"resources", 404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, false, true},
      {"frozen account", 403171, {kServerAlert}},
      {"frozen document", 403172, {kServerAlert}},
      {"internal", 500001, {kServerAlert}},
      {"unknown", 409999, {kServerAlert}},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    calls().clear();
    store().setIsIPDisabled(false);
    vlsp().answerError("/recycle", "restore", statusOf(c.errcode), c.errcode, kServerText);
    auto request = restore(c.folder ? folderRecord() : fileRecord());
    EXPECT_EQ(seen(), c.seen);
    EXPECT_EQ(store().isIPDisabled(), c.ipDisabled);
    ASSERT_TRUE(request->lastCheckDecision());
    EXPECT_EQ(request->lastCheckDecision()->errcode, c.errcode);
  }
}

TEST_F(RecycleRestore, OfflineEachEntryFailsAtOnceWithATransferToastAndTheRunGoesOn) {
  // The silent handle type answers at once with a time-out and no toast.
  store().setSIsAvailableNetwork(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  restore(fileRecord());
  EXPECT_EQ(seen(), (Lines{notice("网络连接失败"), nextRestore(1)}));
  EXPECT_TRUE(vlsp().requestsFor("/recycle", "restore").empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(RecycleRestore, AFailureWithoutBodyOrURLErrorShowsNothingAndCallsNothing) {
  auto request = PXDRecycleRestoreRequest::initWithDocRecycle_ondup(fileRecord(), 1);
  request->setRestoreRecycleFailedDelegate(delegate_);
  request->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  request->checkDataException_withResponse_withError(std::nullopt, nullptr,
                                                     ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4));
  ns::RunLoop::main().drain();
  EXPECT_TRUE(seen().empty());
  ASSERT_TRUE(request->lastCheckDecision());
  EXPECT_EQ(request->lastCheckDecision()->outcome, ErrorDecision::Outcome::Silent);
}

// ---- name clashes

TEST_F(RecycleRestore, AClashWithNoChoiceAsksTheServerForANameAndShowsTheDialog) {
  takeTheName("Alice/Documents", "readme.txt", false);
  restore(fileRecord());
  EXPECT_EQ(seen(), Lines{sameNameDialog("readme(2).txt")});
  EXPECT_EQ(delegate_->shownFor->docID(), file_);
  EXPECT_EQ(suggestionsAsked(), 1u);
  // "确定" without the box: restore again under the new name; nothing is
  // remembered.
  answerTheDialog(fileRecord(), false, true);
  EXPECT_FALSE(store().recycleSameNameFileIsRemember());
  EXPECT_FALSE(store().recycleSameNameFileIsRememberUseNewName());
  calls().clear();
  restore(fileRecord(), 2);
  EXPECT_EQ(seen(), Lines{nextRestore(1)});
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme(2).txt"));
}

TEST_F(RecycleRestore, RememberedChoicesSkipTheDialogForTheirKindOnly) {
  takeTheName("Alice/Documents", "readme.txt", false);
  takeTheName("Alice", "Photos", true);
  enum class Answer { None, Ok, Cancel };
  struct Case {
    const char* name;
    // How the dialog was answered earlier in the run for a file and for a
    // folder, with or without the box.
    Answer file;
    bool fileBox;
    Answer folder;
    bool folderBox;
    Lines fileSeen;
    Lines folderSeen;
  };
  const Case cases[] = {
      {"nothing remembered",
       Answer::None,
       false,
       Answer::None,
       false,
       {sameNameDialog("readme(2).txt")},
       {sameNameDialog("Photos(2)")}},
      {"file: box and 确定",
       Answer::Ok,
       true,
       Answer::None,
       false,
       {restoreAgain(true)},
       {sameNameDialog("Photos(2)")}},
      {"file: box and 取消",
       Answer::Cancel,
       true,
       Answer::None,
       false,
       {nextRestore(1)},
       {sameNameDialog("Photos(2)")}},
      {"file: 确定 without the box",
       Answer::Ok,
       false,
       Answer::None,
       false,
       {sameNameDialog("readme(2).txt")},
       {sameNameDialog("Photos(2)")}},
      {"file: 取消 without the box",
       Answer::Cancel,
       false,
       Answer::None,
       false,
       {sameNameDialog("readme(2).txt")},
       {sameNameDialog("Photos(2)")}},
      {"folder: box and 确定",
       Answer::None,
       false,
       Answer::Ok,
       true,
       {sameNameDialog("readme(2).txt")},
       {restoreAgain(true)}},
      {"folder: box and 取消",
       Answer::None,
       false,
       Answer::Cancel,
       true,
       {sameNameDialog("readme(2).txt")},
       {nextRestore(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The restore action clears the choices.
    for (auto flag :
         {&PXDData::setRecycleSameNameFileIsRemember, &PXDData::setRecycleSameNameFileIsRememberUseNewName,
          &PXDData::setRecycleSameNameFolderIsRemember, &PXDData::setRecycleSameNameFolderIsRememberUseNewName})
      (store().*flag)(false);
    if (c.file != Answer::None) answerTheDialog(fileRecord(), c.fileBox, c.file == Answer::Ok);
    if (c.folder != Answer::None) answerTheDialog(folderRecord(), c.folderBox, c.folder == Answer::Ok);
    vlsp().clearRequests();
    calls().clear();
    restore(fileRecord());
    EXPECT_EQ(seen(), c.fileSeen);
    // A remembered choice asks the server nothing.
    EXPECT_EQ(suggestionsAsked(), c.fileBox ? 0u : 1u);
    calls().clear();
    restore(folderRecord());
    EXPECT_EQ(seen(), c.folderSeen);
  }
}

TEST_F(RecycleRestore, ASecondClashUnderTheNewNameGoesThroughTheSameSteps) {
  takeTheName("Alice/Documents", "readme.txt", false);
  vlsp().answerError("/recycle", "restore", 403, 403039, kServerText);
  auto request = restore(fileRecord(), 2);
  EXPECT_EQ(seen(), Lines{sameNameDialog("readme(2).txt")});
  EXPECT_EQ(vlsp().requestsFor("/recycle", "restore").at(0).json["ondup"].integerValue(), 2);
  // The server's text is kept, never shown.
  EXPECT_EQ(request->errorMessage(), kServerText);
}

// Without a suggested name there is nothing to ask: the entry is skipped as
// after "取消", and the run goes on with the next one.
TEST_F(RecycleRestore, AFailedOrNamelessSuggestionShowsNoDialogAndGoesOnWithTheNextEntry) {
  takeTheName("Alice/Documents", "readme.txt", false);
  struct Case {
    const char* name;
    std::function<void()> answer;
    Lines seen;
  };
  const Case cases[] = {
      {"frozen",
       [this] { vlsp().answerError("/recycle", "getsuggestname", 403, 403171, kServerText); },
       {notice("新建文件夹失败，您的账号已被冻结"), nextRestore(1)}},
      {"no name",
       [this] { vlsp().answerJSON("/recycle", "getsuggestname", ns::Value(ns::Dictionary{})); },
       {notice(PXDData::sharedInstance()->answeredFailureText()), nextRestore(1)}},
      {"not JSON",
       [this] {
         vlsp().on("/recycle", "getsuggestname",
                   [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.text("<html>"); });
       },
       {notice(PXDData::sharedInstance()->answeredFailureText()), nextRestore(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer();
    calls().clear();
    restore(fileRecord());
    EXPECT_EQ(seen(), c.seen);
  }
}

TEST_F(RecycleRestore, ADelegateThatAnswersNothingIsToldNothing) {
  takeTheName("Alice/Documents", "readme.txt", false);
  restore(fileRecord(), 1, std::make_shared<SilentRestoreDelegate>());
  vlsp().answerError("/recycle", "restore", 404, 404006, kServerText);
  restore(fileRecord(), 1, std::make_shared<SilentRestoreDelegate>());
  EXPECT_EQ(seen(), Lines{notice("文件\"readme.txt\"已不存在，无法还原")});
}

// ---- the retention days

TEST_F(RecycleRestore, TheRetentionDaysAnswerIsTheServersObject) {
  for (std::int64_t days : {30, -1}) {
    org().setRetentionDays(days);
    auto request = PXDRecycleGetRetentiondaysRequest::initWithGNS(library());
    PXDRequestOutcome outcome = runToTheEnd(request, *request->getURLRequest());
    ASSERT_TRUE(outcome.isSuccess());
    auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["days"].integerValue(), days);
  }
  // A level that is not one of the user's libraries: the check's alert.
  EXPECT_FALSE(
      PXDRecycleGetRetentiondaysRequest::initWithGNS(std::string("gns://nowhere"))->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  EXPECT_EQ(seen().size(), 1u);
}

// The waited send reads the keeping by the bin's row: the server's error
// object under 200 is told by the first-load check and kept as no keeping;
// a 201 is no 200, and a 200 without a body gives nothing, nothing told.
TEST_F(RecycleRestore, TheWaitedRetentionDaysKeepOnlyA200sObject) {
  struct Case {
    const char* name;
    std::function<void()> answer;
    bool kept;
    std::size_t told;
  } cases[] = {
      {"Object", [&] { org().setRetentionDays(7); }, true, 0},
      {"ErrorObjectUnder200", [&] { vlsp().answerError("/recycle", "getretentiondays", 200, 404006, kServerText); },
       false, 1},
      {"Created", [&] { vlsp().failWith("/recycle", "getretentiondays", 201, ns::Value(ns::Dictionary{{"days", 7}})); },
       false, 0},
      {"Empty", [&] { vlsp().failWith("/recycle", "getretentiondays", 200, ns::Value()); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearFaults();
    c.answer();
    calls().clear();
    auto request = PXDRecycleGetRetentiondaysRequest::initWithGNS(library());
    auto answer = request->sendRequestNativeSyncResult();
    ns::RunLoop::main().drain();
    EXPECT_EQ(answer.has_value(), c.kept);
    if (answer) EXPECT_EQ(answer->get("days").integerValue(), 7);
    EXPECT_EQ(seen().size(), c.told) << testing::PrintToString(seen());
  }
}

}  // namespace
