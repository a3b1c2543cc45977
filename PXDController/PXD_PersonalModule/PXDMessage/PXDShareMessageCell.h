// A row of the message centre (common/metadata/ShareMessageCellCore.h) on
// the new generation's store, requests and per-user cache folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageModel.h"
#include "common/metadata/ShareMessageCellCore.h"
#include "common/transfer/TransferAnswers.h"

class PXDData;
class PXDGetInfoByPathRequest;
class PXDPreviewDownloadRequest;

struct PXDShareMessageCellTraits {
  using Store = PXDData;
  using LookupRequest = PXDGetInfoByPathRequest;
  using PreviewRequest = PXDPreviewDownloadRequest;
  static std::string localized(std::string_view key);
  // The generation's judge of answers.
  static const TransferAnswers::Table& judgeTable();
  // The signed-in user's share-message cache folder, made when missing.
  static ns::URL shareMessageFolder();
  static constexpr const char* kValidityDateFormat = "yyyy/MM/dd HH:mm";
};

class PXDShareMessageCell : public ShareMessageCellOn<PXDShareMessageCellTraits> {
 public:
  using ShareMessageCellOn::ShareMessageCellOn;
  static std::shared_ptr<PXDShareMessageCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier) {
    return make<PXDShareMessageCell>(style, reuseIdentifier);
  }
  std::string className() const override { return "PXDShareMessageCell"; }
};

extern template class ShareMessageCellOn<PXDShareMessageCellTraits>;
