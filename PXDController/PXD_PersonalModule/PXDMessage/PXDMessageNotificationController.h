// "我的消息" (common/metadata/MessageCentreScreen.h) on the new store,
// requests and cell: the document opens in the document list the router
// makes, "全标已读" works while a message is unread, and the thumbnails go
// when the screen leaves its parent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageModel.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"
#include "common/metadata/MessageCentreScreen.h"
#include "common/transfer/TransferAnswers.h"

class PXDNavigationBar;
class PXDUtil;
class PXDSingleAlertView;
class PXDGetMessageRequest;
class PXDReadMessageRequest;
class PXDPingRequest;
class DocRelation;

// The store, texts, lookup and cache folder are the cell's.
struct PXDMessageCentreTraits : PXDShareMessageCellTraits {
  using Record = PXDMessageModel;
  using Cell = PXDShareMessageCell;
  using NavigationBar = PXDNavigationBar;
  using Util = PXDUtil;
  using Alert = PXDSingleAlertView;
  using GetRequest = PXDGetMessageRequest;
  using ReadRequest = PXDReadMessageRequest;
  using PingRequest = PXDPingRequest;
  static std::uint64_t korpPort();
  static std::shared_ptr<ui::ViewController> browserAt(const std::shared_ptr<DocRelation>& folder, std::int64_t rootType,
                                                       const std::string& docid);
  static constexpr auto kMarkAllButton = messagecentre::MarkAllButton::EnabledWhileUnread;
  static constexpr bool kTimeOutOnWiFiIsTimeOut = false;
  static constexpr bool kOpeningChecksTheNetwork = true;
  static constexpr bool kBackClearsThumbnails = false;
  static constexpr bool kNoticeOnTable = false;
  static constexpr bool kReadAnswerKeepsScreen = false;
};

class PXDMessageNotificationController : public MessageCentreScreen<PXDMessageCentreTraits> {
 public:
  PXDMessageNotificationController() = default;
  // "messagetype" and "messageid" of a notification, when present and not
  // empty.
  static std::shared_ptr<PXDMessageNotificationController> initWithNotificationDictionary(
      const std::optional<ns::Dictionary>& dictionary);
  std::string className() const override { return "PXDMessageNotificationController"; }

  // Kept; nothing the screen does depends on it.
  const std::optional<std::string>& notificationType() const { return notificationType_; }
  using MessageCentreScreen::openLink_WithType;
  void openLink_WithType(const std::string& url, std::int64_t isdir) { openLink_WithType(url, ns::Value(isdir)); }

 private:
  std::optional<std::string> notificationType_;
};

extern template class MessageCentreScreen<PXDMessageCentreTraits>;
