// The old upload request's error map, carried out by the old performer on
// the old store: for every code of the map what the user is shown, which
// sign-outs run and what becomes of the record in flight; the network way
// of a transport failure, with and without a network change; the real-name
// alert once per run; the missing file worded by the request's purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::int64_t kMapUploading = statusValue(DocUploadStatus::Uploading);
constexpr std::int64_t kMapPaused = statusValue(DocUploadStatus::Paused);

class OldUploadErrorMapTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    store().setIsUploadCancelled(false);
    store().setIsNetChanged(false);
    store().setSWifiOnly(true);
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
  }
  void TearDown() override {
    // The maps' follow-ups find no record to start.
    treerecords::clearTree(context_);
    store().setCurrentDocUpload(nullptr);
    ns::Clock::advance(KMUploadRequest::kFollowUpDelay);
    ns::RunLoop::main().drain();
    auto done = std::make_shared<std::atomic<bool>>(false);
    TransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    waitFor([done] { return done->load(); });
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store().setIsUploadCancelled(false);
    store().setIsNetChanged(false);
    store().setShouldShowNotRealNameExpWhenUpload(false);
    OldRequestFixture::TearDown();
  }

  // A fresh record in flight, uploading, its source a shared-in file.
  std::shared_ptr<DocUpload> recordInFlight() {
    std::filesystem::create_directories(std::filesystem::path(sharedIn()).parent_path());
    std::ofstream(sharedIn()) << "shared";
    auto record = treerecords::insert<DocUpload>(context_);
    record->setDocName("ten.bin");
    record->setParentDocID("gns://A/F");
    record->setStatus(kMapUploading);
    record->setDataSize(10);
    record->setFileUrl("file://" + sharedIn());
    context_->save();
    store().setCurrentDocUpload(record);
    return record;
  }
  std::string sharedIn() const { return ns::Sandbox::documentsDirectory() + "/Inbox/ShareEx/ten.bin"; }

  static ns::Data answerOf(long code, const std::string& extra = "") {
    const std::string body = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"" + extra + "}";
    return ns::Data(body.begin(), body.end());
  }

  // The map as a failed step calls it; what the old performer was asked to do.
  std::vector<std::string> mapped(const std::optional<ns::Data>& body, const ns::ErrorPtr& error,
                                  std::optional<std::string> flag = std::nullopt) {
    {
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    auto request = KMUploadRequest::init();
    request->setRequestFlag(std::move(flag));
    request->checkDataException_withResponse_withError(body, nullptr, error);
    ns::RunLoop::main().drain();
    return performer().recorded();
  }

  std::int64_t statusOf(const std::shared_ptr<DocUpload>& record) {
    std::int64_t status = 0;
    context_->performBlockAndWait([&] { status = record->status().value_or(-100); });
    return status;
  }

  corvane::test::TempDir home_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

struct UploadCodeCase {
  long code;
  std::vector<std::string> calls;
  std::int64_t status;
  std::string extra = "";
};

TEST_F(OldUploadErrorMapTest, EveryCodeOfTheMapShowsSignsOutAndSetsTheRecordAsItsRowSays) {
  const std::string limit = "上传失败，文件\"ten.bin\"已超出" + ns::formatByteCount(0) + "文件的大小限制";
  const UploadCodeCase cases[] = {
      {400002, {alert(kServerText)}, -1},
      {400004, {}, 0},
      {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}, kMapUploading},
      // No row of its own in the old map: the default row.
      {401004, {alert(kServerText)}, -1},
      {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}, kMapUploading},
      {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}, kMapUploading},
      {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, kMapUploading},
      {401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}, kMapUploading},
      {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, kMapUploading},
      {401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}, kMapUploading},
      {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}, kMapUploading},
      {403001, {notice("上传失败，配额空间不足")}, -1},
      {403002, {notice("无法上传，您的访问权限不足")}, -1},
      // "Complete already" for a record that names no file the server
      // shows: not finished, but failed with the upload's text.
      {403014, {notice("上传失败")}, -1},
      {403059, {}, 2},
      {403070, {notice(limit)}, -1},
      {403171, {notice("上传失败，您的账号已被冻结")}, -1},
      {403172, {notice("上传失败，该文档已被冻结")}, -1},
      {403179, {alert("您未完成实名认证，无法上传，请在Web客户端进行验证")}, -1},
      {403180, {alert("该文档的创建者未完成实名认证，无法在其文档下进行上传")}, -1},
      {403181, {notice("上传失败，文件\"ten.bin\"格式已被禁止上传")}, -1},
      // No row of its own in the old map either.
      {403203, {alert(kServerText)}, -1},
      {404006, {notice("上传失败，目标文件夹不存在")}, -1},
      {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, kMapUploading},
      {500001, {notice("上传失败")}, 2},
      {501002, {}, kMapUploading},
      {403175, {alert(kServerText)}, -1},
  };
  for (const UploadCodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    store().setShouldShowNotRealNameExpWhenUpload(true);
    auto record = recordInFlight();
    EXPECT_EQ(mapped(answerOf(c.code, c.extra), nullptr), c.calls);
    EXPECT_EQ(statusOf(record), c.status);
    // A full quota or any other failure leaves the shared-in source alone.
    EXPECT_TRUE(std::filesystem::exists(sharedIn()));
    if (c.code == 403059) {
      EXPECT_FALSE(record->uploadid());
      EXPECT_FALSE(record->partsMessageDic());
    }
  }
}

TEST_F(OldUploadErrorMapTest, TheRealNameAlertShowsOncePerRunOfUploads) {
  store().setShouldShowNotRealNameExpWhenUpload(true);
  const std::string text = "您未完成实名认证，无法上传，请在Web客户端进行验证";
  auto first = recordInFlight();
  EXPECT_EQ(mapped(answerOf(403179), nullptr), std::vector<std::string>{alert(text)});
  EXPECT_FALSE(store().shouldShowNotRealNameExpWhenUpload());
  auto second = recordInFlight();
  EXPECT_EQ(mapped(answerOf(403179), nullptr), std::vector<std::string>{});
  EXPECT_EQ(statusOf(second), -1);
}

TEST_F(OldUploadErrorMapTest, AMissingFileIsWordedByTheRequestsPurpose) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "上传失败，目标文件夹不存在"},
      {"download", "无法下载，该文件不存在"},
      {"preview", "无法预览，该文件不存在"},
  };
  for (const auto& [flag, text] : cases) {
    SCOPED_TRACE(flag.value_or("none"));
    auto record = recordInFlight();
    EXPECT_EQ(mapped(answerOf(404006), nullptr, flag), std::vector<std::string>{notice(text)});
    EXPECT_EQ(statusOf(record), -1);
  }
}

// A transport failure no row names: after a network change the record
// follows the network silently, and so it does when the monitor already says
// there is no network (the change's news has not reached the handler yet:
// an upload runs only with a network); otherwise the connection's text, a
// time-out told as such over Wi-Fi as well, the record paused (left
// uploading, nothing would run for it again); a cancel leaves it as it was.
TEST_F(OldUploadErrorMapTest, ATransportFailureFollowsTheNetworkOrTellsTheConnection) {
  struct NetCase {
    bool netChanged;
    ns::NetworkKind network;
    long code;
    std::vector<std::string> calls;
    std::int64_t status;
  };
  const NetCase cases[] = {
      {false, ns::NetworkKind::WiFi, ns::NSURLErrorTimedOut, {notice("您的请求已超时")}, kMapPaused},
      {false, ns::NetworkKind::Cellular, ns::NSURLErrorTimedOut, {notice("您的请求已超时")}, kMapPaused},
      {false, ns::NetworkKind::WiFi, ns::NSURLErrorCannotConnectToHost, {notice("无法连接服务器")}, kMapPaused},
      {false, ns::NetworkKind::None, ns::NSURLErrorTimedOut, {}, 11},
      {false, ns::NetworkKind::WiFi, ns::NSURLErrorCancelled, {}, kMapUploading},
      {true, ns::NetworkKind::Cellular, ns::NSURLErrorTimedOut, {}, 10},
      {true, ns::NetworkKind::None, ns::NSURLErrorTimedOut, {}, 11},
  };
  for (const NetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.netChanged << " " << static_cast<int>(c.network) << " " << c.code);
    kit::Reachability::setDeviceNetwork(c.network);
    store().setIsNetChanged(c.netChanged);
    auto record = recordInFlight();
    auto error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, c.code, {});
    EXPECT_EQ(mapped(std::nullopt, error), c.calls);
    EXPECT_EQ(statusOf(record), c.status);
    EXPECT_FALSE(store().isNetChanged());
  }
}

}  // namespace
