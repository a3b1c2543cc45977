// A row of the old message centre (common/metadata/ShareMessageCellCore.h)
// on the old store and requests; its thumbnails go to the one
// share-message cache folder of all users.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/metadata/ShareMessageCellCore.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/screens/messages/KMMessageModel.h"

class KMData;
class KMGetInfoByPathRequest;
class KMPreviewDownloadRequest;

struct KMShareMessageCellTraits {
  using Store = KMData;
  using LookupRequest = KMGetInfoByPathRequest;
  using PreviewRequest = KMPreviewDownloadRequest;
  static std::string localized(std::string_view key);
  // The generation's judge of answers.
  static const TransferAnswers::Table& judgeTable();
  // The share-message cache folder of all users, made when missing.
  static ns::URL shareMessageFolder();
  static constexpr const char* kValidityDateFormat = "yyyy/MM/dd";
};

class KMShareMessageCell : public ShareMessageCellOn<KMShareMessageCellTraits> {
 public:
  using ShareMessageCellOn::ShareMessageCellOn;
  static std::shared_ptr<KMShareMessageCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
    return make<KMShareMessageCell>(style, reuseIdentifier);
  }
  std::string className() const override { return "KMShareMessageCell"; }
};

extern template class ShareMessageCellOn<KMShareMessageCellTraits>;
