// "我的消息" of both generations: the user's messages, newest first, with
// unread marks, "全标已读", pull to refresh, a notice over the list when it
// is empty or the server cannot be reached, and a tap that opens the linked
// document in the generation's browser. It keeps the data store's unread
// count (and through it the badges) up to date. Traits name the
// generation's store, requests, record, cell, bar, alert and texts, and
// where the two centres differ:
//   kMarkAllButton            when "全标已读" can be used;
//   kTimeOutOnWiFiIsTimeOut   a time-out on Wi-Fi is told as a time-out (else
//                             as an unreachable server);
//   kOpeningChecksTheNetwork  a tap offline says so instead of looking up;
//   kBackClearsThumbnails     the back button empties the thumbnail cache
//                             (else leaving the parent screen does);
//   kNoticeOnTable            the notice lies on the table, laid out by the
//                             screen's size (else on the view, over the table,
//                             by the table's size);
//   kReadAnswerKeepsScreen    a read answer keeps the screen until it is
//                             handled (else a screen gone meanwhile is left).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace messagecentre {

enum class MarkAllButton {
  // Hidden until an answer holds a message (of any kind, listed or not).
  ShownForAnyMessage,
  // Disabled while no listed message is unread.
  EnabledWhileUnread,
};

}  // namespace messagecentre

template <class Traits>
class MessageCentreScreen : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public kit::ProgressHUDDelegate {
 public:
  using Record = typename Traits::Record;
  using Records = std::vector<std::shared_ptr<Record>>;
  using NavigationBar = typename Traits::NavigationBar;

  void viewDidLoad() override;
  void didMoveToParentViewController(ui::ViewController* parent) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- loading
  void refreshMessage(const std::shared_ptr<ns::Object>& sender = nullptr);
  // On the overlay's worker: the list, waited for and handled.
  void sendGetMessageRequest();
  // The listed records; sets the unread count (main queue).
  Records makeModelWithArray(const ns::Array& entries);
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- read marks
  void readMessageRequestWithMsgidArr_andIndexArr(const std::vector<std::string>& msgids,
                                                  const std::optional<std::vector<std::int64_t>>& rows);
  void readOneMsgWithIndex(std::optional<std::int64_t> row);
  // The row that now holds the message, marked read; nothing when it is gone.
  void readOneMsgWithMsgID(const std::string& msgid);
  void clickReadAllButton(const std::shared_ptr<ui::Button>& sender = nullptr);
  void readAllMsg(const std::shared_ptr<ns::Object>& sender = nullptr);
  void noticeNetworkException();

  // ---- opening and notices
  void openLink_WithType(const std::string& url, const ns::Value& isdir);
  std::uint64_t setExceptionTypeWithError(const ns::ErrorPtr& error) const;
  // Queued on the main queue; returns at once.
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
  std::shared_ptr<NavigationBar> navigationBar() const { return navigationBar_; }

 protected:
  MessageCentreScreen() = default;
  // The deep link's "messageid", when present and not empty.
  void pointAtMessageOf(const std::optional<ns::Dictionary>& dictionary);
  // A text of the dictionary, when present and not empty.
  static std::optional<std::string> nonEmptyText(const ns::Dictionary& dictionary, const char* key);

 private:
  void creatNavigation();
  void creatTableView();
  std::shared_ptr<Record> recordAt(std::int64_t row) const;

  std::optional<std::string> locationMesID_;
  std::shared_ptr<NavigationBar> navigationBar_;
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
