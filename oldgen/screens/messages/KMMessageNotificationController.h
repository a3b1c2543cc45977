// The old generation's "我的消息": the user's messages, newest first, with
// unread marks, "全标已读", pull to refresh, a notice over the list when it
// is empty or the server cannot be reached, and a tap that opens the linked
// document in the old browser. It keeps the old store's unread count (and
// through it the badges) up to date. The rules it shares with the new
// centre are in common/metadata/ and common/store/UnreadMessages.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oldgen/screens/messages/KMMessageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;

class KMMessageNotificationController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public kit::ProgressHUDDelegate {
 public:
  using Records = std::vector<std::shared_ptr<KMMessageModel>>;

  KMMessageNotificationController() = default;
  static std::shared_ptr<KMMessageNotificationController> init() { return std::make_shared<KMMessageNotificationController>(); }
  // "messageid" of a deep link, when present and not empty.
  static std::shared_ptr<KMMessageNotificationController> initWithNotificationDictionary(
      const std::optional<ns::Dictionary>& dictionary);
  std::string className() const override { return "KMMessageNotificationController"; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- loading
  void refreshMessage(const std::shared_ptr<ns::Object>& sender = nullptr);
  // On the overlay's worker: the list, waited for and handled.
  void sendGetMessageRequest();
  Records makeModelWithArray(const ns::Array& entries);
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- read marks
  void readMessageRequestWithMsgidArr_andIndexArr(const std::vector<std::string>& msgids,
                                                  const std::optional<std::vector<std::int64_t>>& rows);
  void readOneMsgWithIndex(std::optional<std::int64_t> row);
  void clickReadAllButton(const std::shared_ptr<ui::Button>& sender = nullptr);
  void readAllMsg(const std::shared_ptr<ns::Object>& sender = nullptr);
  void noticeNetworkException();

  // ---- opening and notices
  void openLink_WithType(const std::string& url, const ns::Value& isdir);
  std::uint64_t setExceptionTypeWithError(const ns::ErrorPtr& error) const;
  void showExceptionViewWithType(std::uint64_t type);
  void clearImageCache();
  void resetIsSelected();

  // ---- list
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- state
  const std::optional<std::string>& locationMesID() const { return locationMesID_; }
  const Records& messageArray() const { return messageArray_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::RefreshControl> refreshControl() const { return refreshControl_; }
  std::shared_ptr<ui::Button> rightButton() const { return rightButton_; }
  std::shared_ptr<ui::Button> leftButton() const { return leftButton_; }
  std::uint64_t expType() const { return expType_; }
  std::shared_ptr<ui::View> exceptionView() const { return exceptionView_; }
  std::shared_ptr<ui::Label> exceptionLabel() const { return exceptionLabel_; }
  std::shared_ptr<ui::ImageView> exceptionImage() const { return exceptionImage_; }
  bool isSelected() const { return isSelected_; }
  std::shared_ptr<ns::DispatchQueue> thumbnailQueue() const { return thumbnailQueue_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }

 private:
  void creatNavigation();
  void creatTableView();
  std::shared_ptr<KMMessageModel> recordAt(std::int64_t row) const;
  // The answer to a read of one message: the row that now holds it.
  void readOneMsgWithMsgID(const std::string& msgid);

  std::optional<std::string> locationMesID_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  Records messageArray_;
  std::shared_ptr<ui::RefreshControl> refreshControl_;
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Button> rightButton_;
  std::uint64_t expType_ = 0;
  std::shared_ptr<ui::View> exceptionView_;
  std::shared_ptr<ui::Label> exceptionLabel_;
  std::shared_ptr<ui::ImageView> exceptionImage_;
  bool isSelected_ = false;
  std::shared_ptr<ns::DispatchQueue> thumbnailQueue_;
};
