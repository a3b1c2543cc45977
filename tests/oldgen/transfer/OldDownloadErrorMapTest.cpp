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

class OldDownloadErrorMapTest : public OldDownloadFixture {
 protected:
  void TearDown() override {
    OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(false);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
    OldDownloadFixture::TearDown();
  }

  std::vector<std::string> shownAfter(const std::shared_ptr<DocDownload>& record, std::size_t count) {
    waitFor([&] { return performer().recorded().size() >= count; });
    waitFor([&] { return record->status() != 1; });
    ns::RunLoop::main().drain();
    return performer().recorded();
  }
};

TEST_F(OldDownloadErrorMapTest, CodesOfTheOldTableAtTheDownloadList) {
  struct Case {
    long code;
    std::vector<std::string> shown;
    std::int64_t status;
  };
  const Case cases[] = {
      // No rows of their own in the old generation: the server's text.
      {401004, {alert(kServerText)}, 6},
      {403205, {alert(kServerText)}, 6},
      // The frozen account's reason under "未知错误".
      {403171, {"alert:未知错误|无法执行上传操作，您的账号已被冻结|好"}, 6},
      {403002, {notice("无法下载，您的访问权限不足")}, 6},
      // The map's state stands against the probe's.
      {503005, {notice("正在制作水印，请稍后再试")}, 2},
      {403170, {notice("无法下载文件\"m6.docx\"，水印制作失败")}, 6},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const OrgEntry file = corvane().addDownloadFile(folder_, "m" + std::to_string(++n) + ".docx", 100);
    corvane().failDownloadStage(Stage::Ticket, {.errcode = c.code, .errmsg = kServerText, .times = 1});
    {
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    auto record = recordOf(file);
    start(record);
    EXPECT_EQ(shownAfter(record, c.shown.size()), c.shown);
    waitFor([&] { return mirroredStatusOf(record) == c.status; });
    EXPECT_EQ(record->status(), c.status);
    store().setIsIPDisabled(false);
  }
}

// A failure without "errcode" is worded by the connection: a time-out as
// one on Wi-Fi as on mobile data; offline the list shows nothing.
TEST_F(OldDownloadErrorMapTest, AnAnswerWithoutErrcodeIsWordedByTheConnection) {
  const ns::ErrorPtr timedOut = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut);
  const ns::ErrorPtr lost =
      ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost);
  struct Case {
    const char* name;
    ns::NetworkKind kind;
    ns::ErrorPtr error;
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
    KMDownloadRequest::init()->checkDataDownloadException_withResponse_withError(std::nullopt, nullptr, c.error);
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer().recorded(), c.shown);
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

TEST_F(OldDownloadErrorMapTest, TheFileNoticeGoesWhereTheUserWaitsForTheDocument) {
  enum class Place { OpenScreen, Overlay };
  struct Case {
    Place place;
    long code;
    std::string text;
  };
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
    TransferViewController::sharedManager()->setViewControllerIPhone(screen);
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
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
  }
}

}  // namespace
