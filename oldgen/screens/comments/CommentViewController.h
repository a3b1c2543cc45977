// The old generation's comment screen (common/metadata/CommentScreen.h) over
// the old store and requests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/metadata/CommentScreen.h"
#include "oldgen/screens/comments/KMCommentModel.h"

class KMData;
class CommentTableViewCell;
class KMNavigationBar;
class SingleAlertView;
class MyDefineView;
class KMGetCommentRequest;
class KMSendCommentRequest;
class KMDeleteCommentRequest;
class KMGetUserAccountMessageRequest;

namespace TransferAnswers {
struct Table;
}

struct KMCommentTraits {
  using Store = KMData;
  using Record = KMCommentModel;
  using Cell = CommentTableViewCell;
  using NavigationBar = KMNavigationBar;
  using Alert = SingleAlertView;
  using Notice = MyDefineView;
  using GetRequest = KMGetCommentRequest;
  using SendRequest = KMSendCommentRequest;
  using DeleteRequest = KMDeleteCommentRequest;
  using UserRequest = KMGetUserAccountMessageRequest;
  static std::string localized(std::string_view key);
  // The generation's judge of answers.
  static const TransferAnswers::Table& judgeTable();
  static constexpr double kLongCommentNoticeSeconds = 1;
  static constexpr const char* kTapSelector = "singleClick:";
};

class CommentViewController : public CommentScreen<KMCommentTraits> {
 public:
  CommentViewController() = default;
  // What the browser sets before it pushes the screen.
  static std::shared_ptr<CommentViewController> init() { return std::make_shared<CommentViewController>(); }
  void setName(std::string name) { setDocument(std::move(name), gns()); }
  void setGns(std::string gns) { setDocument(name(), std::move(gns)); }
  std::string className() const override { return "CommentViewController"; }

  // The tap on the table outside the rows, under the old screen's name.
  void singleClick(const std::shared_ptr<ui::GestureRecognizer>& recognizer = nullptr) { tapTableView(recognizer); }
};

extern template class CommentScreen<KMCommentTraits>;
