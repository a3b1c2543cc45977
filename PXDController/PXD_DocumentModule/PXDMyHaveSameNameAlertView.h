// The same-name dialog: a move or copy found an entry of the same name in
// the destination (keep both, replace or merge, ignore), or a restore from
// the recycle bin found one at the entry's former place (restore under the
// server's suggested name, or not). A check box applies the choice to the
// later conflicts of the same kind. The dialog sends no request: it stores
// the choice in the new store and tells its delegate, on a background
// queue, to send again with an "ondup", to restore again, or to go on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/AlertLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

class DocRecycle;
namespace samename {
struct Step;
}

class PXDmyHaveSameNameAlertViewDelegate {
 public:
  virtual ~PXDmyHaveSameNameAlertViewDelegate() = default;
  // The next entry of the move or copy batch.
  virtual void moves() {}
  virtual void copys() {}
  // The current entry's move or copy again with this ondup ("2" keep both,
  // "3" replace or merge).
  virtual void secondRequest(const std::string& ondup) { (void)ondup; }
  virtual void secondCopyRequest(const std::string& ondup) { (void)ondup; }
  // YES: restore the record again under the suggested name; NO: the next
  // record of the restore batch.
  virtual void restoreDocRecycle_isSecond(const std::shared_ptr<DocRecycle>& record, bool isSecond) {
    (void)record, (void)isSecond;
  }
};

class PXDMyHaveSameNameAlertView : public ui::View, public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 5999;
  static constexpr std::int64_t kBoxTag = 147;

  static std::shared_ptr<PXDMyHaveSameNameAlertView> sharedAlertView();

  // The move and copy variant over the host, for the entry of that name.
  void createMyHaveSameNameAlertView_withDocName(const std::shared_ptr<ui::View>& view, const std::string& docName);
  // The restore variant, with the suggested name and the record.
  void createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(const std::shared_ptr<ui::View>& view,
                                                                      const std::string& newName,
                                                                      const std::shared_ptr<DocRecycle>& docRecycle);
  // Removes the cover and the box from the host.
  void removeMyDefineView();

  // ---- button actions
  void choose(const std::shared_ptr<ui::Button>& button);
  void retainBothFile(const std::shared_ptr<ui::Button>& button);
  void coverOldFile(const std::shared_ptr<ui::Button>& button);
  void ignoreIssue(const std::shared_ptr<ui::Button>& button);
  void recycleConfirm(const std::shared_ptr<ui::Button>& button);
  void recycleCancel(const std::shared_ptr<ui::Button>& button);

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::ImageView> chooseImgView() const { return chooseImgView_; }
  std::shared_ptr<ui::Button> chooseButton() const { return chooseButton_; }
  std::shared_ptr<ui::Button> retainButton() const { return retainButton_; }
  std::shared_ptr<ui::Button> changeButton() const { return changeButton_; }
  std::shared_ptr<ui::Button> ignoreButton() const { return ignoreButton_; }
  std::shared_ptr<PXDmyHaveSameNameAlertViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<PXDmyHaveSameNameAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<DocRecycle> docRecycle() const { return docRecycle_; }
  const std::string& docName() const { return docName_; }

  std::string className() const override { return "PXDMyHaveSameNameAlertView"; }

 private:
  // Cover, box and the common part; the box's height.
  void buildCommon(const std::shared_ptr<ui::View>& view, double boxHeight, const std::string& title,
                   const std::string& second, const std::string& name);
  std::shared_ptr<ui::Button> actionButton(double y, const std::string& titleKey,
                                           void (PXDMyHaveSameNameAlertView::*action)(const std::shared_ptr<ui::Button>&),
                                           const char* selector);
  void carryOut(const samename::Step& step);
  // On a global queue: the re-send with ondup, or the next entry.
  void resendWith(const std::string& ondup);
  void nextEntry();
  // Removes the dialog and, on a global queue, has the record restored
  // again or passed over.
  void restoreAgain(bool isSecond);
  // The notice of a refused replace or merge; then the next entry.
  void showRefusalNotice(const samename::Step& step);

  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::ImageView> chooseImgView_;
  std::shared_ptr<ui::Button> chooseButton_;
  std::shared_ptr<ui::Button> retainButton_;
  std::shared_ptr<ui::Button> changeButton_;
  std::shared_ptr<ui::Button> ignoreButton_;
  std::shared_ptr<PXDmyHaveSameNameAlertViewDelegate> delegate_;
  std::shared_ptr<DocRecycle> docRecycle_;
  std::string docName_;
};
