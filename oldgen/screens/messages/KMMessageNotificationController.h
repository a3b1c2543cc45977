// The old generation's "我的消息" (common/metadata/MessageCentreScreen.h) on
// the old store, requests and cell: the document opens in the old browser,
// "全标已读" shows once an answer holds any message, and the back button
// empties the one share-message cache folder of all users.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/metadata/MessageCentreScreen.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/screens/messages/KMMessageModel.h"
#include "oldgen/screens/messages/KMShareMessageCell.h"

class KMNavigationBar;
class KMUtil;
class SingleAlertView;
class KMGetMessageRequest;
class KMReadMessageRequest;
class KMPingRequest;
class DocRelation;

// The store, texts, lookup and cache folder are the cell's.
struct KMMessageCentreTraits : KMShareMessageCellTraits {
  using Record = KMMessageModel;
  using Cell = KMShareMessageCell;
  using NavigationBar = KMNavigationBar;
  using Util = KMUtil;
  using Alert = SingleAlertView;
  using GetRequest = KMGetMessageRequest;
  using ReadRequest = KMReadMessageRequest;
  using PingRequest = KMPingRequest;
  static std::uint64_t korpPort();
  static std::shared_ptr<ui::ViewController> browserAt(const std::shared_ptr<DocRelation>& folder, std::int64_t rootType,
                                                       const std::string& docid);
  static constexpr auto kMarkAllButton = messagecentre::MarkAllButton::ShownForAnyMessage;
  static constexpr bool kTimeOutOnWiFiIsTimeOut = true;
  static constexpr bool kOpeningChecksTheNetwork = false;
  static constexpr bool kBackClearsThumbnails = true;
  static constexpr bool kNoticeOnTable = true;
  static constexpr bool kReadAnswerKeepsScreen = true;
};

class KMMessageNotificationController : public MessageCentreScreen<KMMessageCentreTraits> {
 public:
  KMMessageNotificationController() = default;
  static std::shared_ptr<KMMessageNotificationController> init() { return std::make_shared<KMMessageNotificationController>(); }
  // "messageid" of a deep link, when present and not empty.
  static std::shared_ptr<KMMessageNotificationController> initWithNotificationDictionary(
      const std::optional<ns::Dictionary>& dictionary);
  std::string className() const override { return "KMMessageNotificationController"; }
};

extern template class MessageCentreScreen<KMMessageCentreTraits>;
