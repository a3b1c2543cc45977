// The old download's error map on the old server: the download table less
// the rows the old generation does not have (they take the default row,
// the server's own text), the display rule's texts at the open screen, the
// open-with-another-app overlay and the download list, and the record's
// state the map gives against the probe's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;
using corvane::test::TestCorvane;
using Stage = TestCorvane::DownloadStage;

// Runs the request against a server whose ticket stage fails, then compares the recorded calls,
// the record's state and the store's flags with a table. The tests write to singletons and to a
// store that outlives them, so whatever a test sets there has to be undone again.
class OldDownloadErrorMapTest : public OldDownloadFixture {
 protected:
  // The shared overlay, store and transfer controller are emptied before the base's tear-down,
  // which deletes the inserted records: the preview item and the open relation point at one of
  // them and must not outlast it.
  void TearDown() override {
    OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(false);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
    OldDownloadFixture::TearDown();
  }

  // Waits for the expected number of calls, then for the record to leave 1, the downloading state
  // recordOf gave it. The last drain lets a call still queued on the main loop arrive, so that one
  // too many fails the comparison as well. A count of 0 passes the first wait at once.
  std::vector<std::string> shownAfter(const std::shared_ptr<DocDownload>& record, std::size_t count) {
    waitFor([&] { return performer().recorded().size() >= count; });
    waitFor([&] { return record->status() != 1; });
    ns::RunLoop::main().drain();
    return performer().recorded();
  }
};

TEST_F(OldDownloadErrorMapTest, CodesOfTheOldTableAtTheDownloadList) {
  const std::string ipRange = "您受到IP网段限制，无法继续登录，\n请联系管理员";
  const std::string boundDevice = "当前设备无法登录，请使用绑定的设备登录或联系管理员";
  struct Case {
    long code;
    // "%@" stands for the file's name.
    std::vector<std::string> shown;
    // The record's state; nothing: left to the download's own steps.
    std::optional<std::int64_t> status;
    // What isIPDisabled must read after the run.
    bool marksClientRefused = false;
    // Sent as the answer's detail. Only 403070 has one: its 1048576 bytes come back, formatted, in
    // the expected notice.
    ns::Value detail = {};
  };
  // The order within a row counts, since the recorded calls are compared as a list: the account
  // call comes first, its alert or notice second.
  const Case cases[] = {
      {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}, std::nullopt},
      {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}, std::nullopt},
      {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}, std::nullopt},
      {401011, {"LogoutWithoutClearCache", alert(boundDevice)}, std::nullopt, true},
      {401031, {"LogoutWithoutClearCache", alert(ipRange)}, std::nullopt, true},
      {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, std::nullopt},
      {401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}, std::nullopt},
      {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}, std::nullopt},
      {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, std::nullopt, true},
      // No rows of their own in the old generation: the server's text.
      {401004, {alert(kServerText)}, 6},
      {403205, {alert(kServerText)}, 6},
      // The frozen codes' reason under "未知错误".
      {403171, {"alert:未知错误|无法执行上传操作，您的账号已被冻结|好"}, 6},
      {403172, {"alert:未知错误|无法执行上传操作，您的账号已被冻结|好"}, 6},
      {403002, {notice("无法下载，您的访问权限不足")}, 6},
      {403153, {notice("无法执行下载操作，您的下载次数超出限制")}, 6},
      {404006, {notice("无法下载，该文件不存在")}, 6},
      {500001, {notice("无法连接服务器")}, 6},
      {501002, {notice("当前服务器不支持下载")}, 6},
      // The file notices, and the map's state standing against the probe's.
      {403070, {notice("下载失败，文件\"%@\"已超出" + ns::formatByteCount(1048576) + "文件的大小限制")}, 6, false,
       ns::Value(ns::Dictionary{{"file_limit_size", 1048576}})},
      {403181, {notice("下载失败，文件\"%@\"格式已被禁止下载")}, 6},
      {403170, {notice("无法下载文件\"%@\"，水印制作失败")}, 6},
      {503005, {notice("正在制作水印，请稍后再试")}, 2},
      {503006, {notice("正在制作水印，请稍后再试")}, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string name = "m" + std::to_string(++n) + ".docx";
    const OrgEntry file = corvane().addDownloadFile(folder_, name, 100);
    // Armed for a single ticket request, so that a row's failure is not met by the next row's
    // file.
    corvane().failDownloadStage(Stage::Ticket,
                                {.errcode = c.code, .errmsg = kServerText, .detail = c.detail, .times = 1});
    {
      // Cleared before the start, so that both the count waited for and the comparison cover this
      // row alone. The block ends the lock before the download runs.
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    // Lowered first, so that the check after the run sees only what this code set.
    store().setIsIPDisabled(false);
    auto record = recordOf(file);
    start(record);
    std::vector<std::string> expected;
    for (std::string line : c.shown) {
      // The line is a copy, so the table keeps its placeholder. 403181 is the twentieth row: its
      // "%@" becomes m20.docx.
      if (auto at = line.find("%@"); at != std::string::npos) line.replace(at, 2, name);
      expected.push_back(line);
    }
    // A row without a state promises nothing about the record, which may still be at 1. Waiting
    // for it to change could wait in vain, so only the calls are awaited there.
    if (c.status) {
      EXPECT_EQ(shownAfter(record, expected.size()), expected);
    } else {
      waitFor([&] { return performer().recorded().size() >= expected.size(); });
      ns::RunLoop::main().drain();
      EXPECT_EQ(performer().recorded(), expected);
    }
    if (c.status) {
      // The state is held twice, on the record and on its relation's detail, where recordOf also
      // put 1. Both must reach the row's value, such as 2 for 503005.
      waitFor([&] { return mirroredStatusOf(record) == *c.status; });
      EXPECT_EQ(record->status(), *c.status);
    }
    EXPECT_EQ(store().isIPDisabled(), c.marksClientRefused);
    store().setIsIPDisabled(false);
    store().setAccountInvalidFlag(false);
  }
}

// A failure without "errcode" is worded by the connection: a time-out as
// one on Wi-Fi as on mobile data; offline the list shows nothing.
TEST_F(OldDownloadErrorMapTest, AnAnswerWithoutErrcodeIsWordedByTheConnection) {
  // Both errors are made without user info, so there is no "errcode" to go by.
  const ns::ErrorPtr timedOut = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut);
  const ns::ErrorPtr lost =
      ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost);
  struct Case {
    const char* name;
    ns::NetworkKind kind;
    ns::ErrorPtr error;
    // Empty means that nothing at all may be recorded.
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"time-out on Wi-Fi", ns::NetworkKind::WiFi, timedOut, {notice("您的请求已超时")}},
      {"time-out on mobile data", ns::NetworkKind::Cellular, timedOut, {notice("您的请求已超时")}},
      {"connection lost on Wi-Fi", ns::NetworkKind::WiFi, lost, {notice("无法连接服务器")}},
      {"time-out offline", ns::NetworkKind::None, timedOut, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::Reachability::setDeviceNetwork(c.kind);
    {
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    // The check is called directly with the error alone: no server, record or running download
    // takes part, only the network kind set above.
    KMDownloadRequest::init()->checkDataDownloadException_withResponse_withError(std::nullopt, nullptr, c.error);
    // Without the drain the offline row could pass merely because a notice was still queued.
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer().recorded(), c.shown);
  }
  // The network kind is not held by the fixture, so Wi-Fi is put back for the tests that follow.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

TEST_F(OldDownloadErrorMapTest, TheFileNoticeGoesWhereTheUserWaitsForTheDocument) {
  enum class Place { OpenScreen, Overlay };
  struct Case {
    Place place;
    long code;
    std::string text;
  };
  // The texts spell out the file names, which the loop numbers by position: the second row is
  // w2.docx. A row added or moved changes the names the later texts need.
  const Case cases[] = {
      {Place::OpenScreen, 403170, "无法打开文件，水印制作失败"},
      {Place::OpenScreen, 403181, "打开失败，文件\"w2.docx\"格式已被禁止打开"},
      {Place::Overlay, 403170, "无法打开文件\"w3.docx\"，水印制作失败"},
      {Place::Overlay, 403181, "打开失败，文件\"w4.docx\"格式已被禁止打开"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const OrgEntry file = corvane().addDownloadFile(folder_, "w" + std::to_string(++n) + ".docx", 100);
    corvane().failDownloadStage(Stage::Ticket, {.errcode = c.code, .errmsg = kServerText, .times = 1});
    {
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    auto record = recordOf(file);
    auto screen = KMPhoneNewDetailViewController::init();
    // Set for both places, so that the overlay rows can also show that the open screen stays
    // without a notice.
    TransferViewController::sharedManager()->setViewControllerIPhone(screen);
    // The place is chosen before the start, so that it already stands when the ticket fails. Each
    // place needs its flag and the relation of this very record.
    if (c.place == Place::OpenScreen) {
      store().setOpenDocRelation(record->docRelation());
      store().setIsCommonOpen(true);
    } else {
      OpenFileWithOtherappView::sharedManager()->setPreviewItem(record->docRelation());
      OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(true);
    }
    start(record);
    waitFor([&] { return mirroredStatusOf(record) == 6; });
    ns::RunLoop::main().drain();
    // The notice must appear in one place only: on the screen with nothing recorded, or as a
    // recorded notice with the screen's text empty.
    if (c.place == Place::OpenScreen) {
      EXPECT_EQ(screen->downloadNotice(), c.text);
      EXPECT_FALSE(screen->showsDownloadProgress());
      EXPECT_TRUE(performer().recorded().empty());
    } else {
      EXPECT_EQ(screen->downloadNotice(), "");
      EXPECT_EQ(performer().recorded(), std::vector<std::string>{notice(c.text)});
      // The opening in the other app is over.
      EXPECT_FALSE(OpenFileWithOtherappView::sharedManager()->isThirdAppOpen());
    }
    // Undone in each round, or an overlay row would still find the open screen's flag and
    // relation. The overlay's own flag is left out because the run itself must lower it, as
    // checked above.
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
  }
}

}  // namespace
