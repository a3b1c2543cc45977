// The new generation's comment screen (common/metadata/CommentScreen.h) over
// the new store and requests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "PXDController/PXD_CommentModule/PXDCommentModel.h"
#include "common/metadata/CommentScreen.h"

class PXDData;
class PXDCommentTableViewCell;
class PXDNavigationBar;
class PXDSingleAlertView;
class PXDMyDefineView;
class PXDGetCommentRequest;
class PXDSendCommentRequest;
class PXDDeleteCommentRequest;
class PXDGetUserAccountMessageRequest;

namespace TransferAnswers {
struct Table;
}

struct PXDCommentTraits {
  using Store = PXDData;
  using Record = PXDCommentModel;
  using Cell = PXDCommentTableViewCell;
  using NavigationBar = PXDNavigationBar;
  using Alert = PXDSingleAlertView;
  using Notice = PXDMyDefineView;
  using GetRequest = PXDGetCommentRequest;
  using SendRequest = PXDSendCommentRequest;
  using DeleteRequest = PXDDeleteCommentRequest;
  using UserRequest = PXDGetUserAccountMessageRequest;
  static std::string localized(std::string_view key);
  // The generation's judge of answers.
  static const TransferAnswers::Table& judgeTable();
  static constexpr double kLongCommentNoticeSeconds = 3;
  static constexpr const char* kTapSelector = "tapTableView:";
};

class PXDCommentViewController : public CommentScreen<PXDCommentTraits> {
 public:
  PXDCommentViewController() = default;
  static std::shared_ptr<PXDCommentViewController> initWithDocName_gns(std::string name, std::string gns);
  std::string className() const override { return "PXDCommentViewController"; }
};

extern template class CommentScreen<PXDCommentTraits>;
