// The old browser's same-name dialog for a move or copy: keep both, replace
// a file or merge a folder, or skip the entry, with a check box that applies
// the answer to the operation's later conflicts of the same kind. It sends
// no request: it writes the answer into KMData and tells its delegate, on a
// global queue, to send the entry again with an ondup or to go on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

namespace samename {
struct Step;
}

class myHaveSameNameAlertViewDelegate {
 public:
  virtual ~myHaveSameNameAlertViewDelegate() = default;
  // The current entry's move or copy again with this ondup ("2" keep both,
  // "3" replace or merge).
  virtual void secondRequest(const std::string& ondup) = 0;
  virtual void secondCopyRequest(const std::string& ondup) = 0;
  // The next entry of the move or copy.
  virtual void moves() = 0;
  virtual void copys() = 0;
};

class MyHaveSameNameAlertView : public ui::View {
 public:
  static constexpr std::int64_t kCoverTag = 5998;
  static constexpr std::int64_t kBoxTag = 148;

  static std::shared_ptr<MyHaveSameNameAlertView> sharedAlertView();

  // Builds the dialog over the host for the entry of that name and shows it.
  void createMyHaveSameNameAlertView_withDocName(const std::shared_ptr<ui::View>& view, const std::string& docName);
  // Takes the cover and the box out of the host.
  void removeMyDefineView();

  // ---- button actions
  void choose(const std::shared_ptr<ui::Button>& button);
  void retainBothFile(const std::shared_ptr<ui::Button>& button);
  void coverOldFile(const std::shared_ptr<ui::Button>& button);
  void ignoreIssue(const std::shared_ptr<ui::Button>& button);

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::ImageView> chooseImgView() const { return chooseImgView_; }
  std::shared_ptr<ui::Button> chooseButton() const { return chooseButton_; }
  std::shared_ptr<ui::Button> retainButton() const { return retainButton_; }
  std::shared_ptr<ui::Button> changeButton() const { return changeButton_; }
  std::shared_ptr<ui::Button> ignoreButton() const { return ignoreButton_; }
  std::shared_ptr<myHaveSameNameAlertViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<myHaveSameNameAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::string className() const override { return "MyHaveSameNameAlertView"; }

 private:
  std::shared_ptr<ui::Button> answerButton(double y, const std::string& titleKey,
                                           void (MyHaveSameNameAlertView::*action)(const std::shared_ptr<ui::Button>&),
                                           const char* selector);
  void carryOut(const samename::Step& step);
  // On a global queue: the re-send with the ondup, or the next entry.
  void resendWith(const std::string& ondup);
  void nextEntry();
  void showRefusalNotice(const samename::Step& step);

  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::ImageView> chooseImgView_;
  std::shared_ptr<ui::Button> chooseButton_;
  std::shared_ptr<ui::Button> retainButton_;
  std::shared_ptr<ui::Button> changeButton_;
  std::shared_ptr<ui::Button> ignoreButton_;
  std::shared_ptr<myHaveSameNameAlertViewDelegate> delegate_;
};
