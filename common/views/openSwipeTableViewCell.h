// The common base of the document cells of both generations' lists: it
// builds once every subview a document row can show (the subclasses choose
// which show and place them), swaps the selection circles of the table's
// edit mode for the package's own images, and can slide its content aside to
// uncover a panel of option buttons and slide it back with a short bounce.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/views/MyDefineProgressView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TextView.h"

// The option row's record.
struct TPDataModel {
  std::string title;
  std::string detail;
  bool isExpand = false;
};

class openSwipeTableViewCell;

// All optional; the base itself sends only the reveal messages.
class openSwipeTableViewCellDelegate {
 public:
  virtual ~openSwipeTableViewCellDelegate() = default;
  virtual void cellDidBeginPan(openSwipeTableViewCell& cell) { (void)cell; }
  virtual void cellDidReveal(openSwipeTableViewCell& cell) { (void)cell; }
  virtual void cellIsOpening(openSwipeTableViewCell& cell) { (void)cell; }
  virtual void cellIsClosing(openSwipeTableViewCell& cell) { (void)cell; }
  virtual void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                           openSwipeTableViewCell& cell) {
    (void)button, (void)cell;
  }
};

class openSwipeTableViewCell : public ui::TableViewCell, public ui::GestureRecognizerDelegate {
 public:
  static constexpr std::int64_t kMoreButtonTag = 1234;
  static constexpr std::int64_t kProgressViewTag = 1236;
  static constexpr std::int64_t kFlexButtonTag = 1237;
  static constexpr double kStepDuration = 0.1;
  static constexpr double kBounce = 7;

  // initWithStyle:reuseIdentifier: (every subview made here).
  explicit openSwipeTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = {});
  ~openSwipeTableViewCell() override;

  // The width the row lays itself out for: the screen's on a phone, 320
  // on any other device.
  static double rowWidth();

  // ---- fields
  std::int32_t currentStatus() const { return currentStatus_; }
  void setCurrentStatus(std::int32_t s) { currentStatus_ = s; }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ui::TextView> detailTextView() const { return detailTextView_; }
  // The swipe recogniser: the cell is its target and delegate; it sits on
  // no view.
  std::shared_ptr<ui::PanGestureRecognizer> panGesture();
  bool isRevealEnabled() const { return isRevealEnabled_; }
  void setIsRevealEnabled(bool v) { isRevealEnabled_ = v; }
  std::shared_ptr<ui::ImageView> leftImageView() const { return leftImageView_; }
  std::shared_ptr<ui::Label> mainTextLabel() const { return mainTextLabel_; }
  std::shared_ptr<ui::Label> statusLabel() const { return statusLabel_; }
  std::shared_ptr<ui::Button> labelFlexButton() const { return labelFlexButton_; }
  std::shared_ptr<ui::Label> tagsLabel() const { return tagsLabel_; }
  std::shared_ptr<ui::Label> subTextLable() const { return subTextLable_; }
  std::shared_ptr<ui::Label> sourceTextLable() const { return sourceTextLable_; }
  std::shared_ptr<ui::Label> subStoreLabel() const { return subStoreLabel_; }
  std::shared_ptr<ui::Button> controlProgressBtn() const { return controlProgressBtn_; }
  std::shared_ptr<MyDefineProgressView> progressView() const { return progressView_; }
  std::shared_ptr<ui::ImageView> tipImageView() const { return tipImageView_; }
  std::shared_ptr<ui::ImageView> favoriteIcon() const { return favoriteIcon_; }
  // The "more" button (kept in no field by the system; found by its tag).
  std::shared_ptr<ui::Button> moreButton() const { return moreButton_; }
  std::shared_ptr<ui::View> bottomLeftView() const { return bottomLeftView_; }
  std::shared_ptr<ui::View> bottomRightView() const { return bottomRightView_; }
  void setBottomRightView(std::shared_ptr<ui::View> v) { bottomRightView_ = std::move(v); }
  const std::shared_ptr<TPDataModel>& itemData() const { return itemData_; }
  // Stores the record and asks for a layout.
  void setItemData(std::shared_ptr<TPDataModel> data);
  double originalCenter() const { return originalCenter_; }
  bool revealing() const { return revealing_; }
  // 0 none, 1 to the right, 2 to the left.
  std::int32_t lastDirection() const { return lastDirection_; }
  void setLastDirection(std::int32_t d) { lastDirection_ = d; }
  std::weak_ptr<openSwipeTableViewCellDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<openSwipeTableViewCellDelegate> d) { delegate_ = std::move(d); }
  double initialHorizontalCenter() const { return initialHorizontalCenter_; }
  void setInitialHorizontalCenter(double v) { initialHorizontalCenter_ = v; }
  double initialTouchPositionX() const { return initialTouchPositionX_; }
  void setInitialTouchPositionX(double v) { initialTouchPositionX_ = v; }
  // Made and filled by subclasses that use the option panel.
  std::vector<std::shared_ptr<ui::Button>>& optionButtons() { return optionButtons_; }
  std::shared_ptr<ui::Button> selectedBtn() const { return selectedBtn_; }
  void setSelectedBtn(std::shared_ptr<ui::Button> b) { selectedBtn_ = std::move(b); }

  // ---- reveal
  // Opens (slides the content out in lastDirection) or closes the panel;
  // the same value again does nothing.
  void setRevealing(bool revealing);
  // The option panel under the content, made once.
  void layoutBottomView();
  void layoutOptionButtons();
  // Applies currentStatus: 0 removes the panels; 2 and 4 show one of them.
  void togglePanelWithFlag();
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- button actions
  void selectBtn(const std::shared_ptr<ui::Button>& sender);
  void configBtn(const std::shared_ptr<ui::Button>& sender);
  void labelFlexBtn(const std::shared_ptr<ui::Button>& sender);
  void progressBtn(const std::shared_ptr<ui::Button>& sender);
  // Hooks: type 0 the "more" button, 1 the expand button.
  virtual void arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type);
  virtual void progressControlByButton(const std::shared_ptr<ui::Button>& button);

  void layoutSubviews() override;

  // The pinned progress positions are process-wide (tests start afresh).
  static void resetPinnedProgressPositions();

 private:
  void slideOutContentViewInDirection(std::int32_t direction);
  void slideInContentViewFromDirection(std::int32_t direction);
  std::function<void(double)> bounceStep(std::uint64_t run);
  template <class Method>
  void wire(ui::Button& button, Method method);

  std::shared_ptr<openSwipeTableViewCell*> alive_;
  std::int32_t currentStatus_ = 0;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> detailTextView_;
  std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
  bool isRevealEnabled_ = true;
  std::shared_ptr<ui::ImageView> leftImageView_;
  std::shared_ptr<ui::Label> mainTextLabel_;
  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::Button> labelFlexButton_;
  std::shared_ptr<ui::Label> tagsLabel_;
  std::shared_ptr<ui::Label> subTextLable_;
  std::shared_ptr<ui::Label> sourceTextLable_;
  std::shared_ptr<ui::Label> subStoreLabel_;
  std::shared_ptr<ui::Button> controlProgressBtn_;
  std::shared_ptr<MyDefineProgressView> progressView_;
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::ImageView> favoriteIcon_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::View> bottomLeftView_;
  std::shared_ptr<ui::View> bottomRightView_;
  std::shared_ptr<TPDataModel> itemData_;
  double originalCenter_ = 0;
  bool revealing_ = false;
  // From a reveal until the content is back: the cell's own layout keeps
  // the content where the slide put it.
  bool slid_ = false;
  // Counts the slides; only the latest one's steps act.
  std::uint64_t slideRun_ = 0;
  std::int32_t lastDirection_ = 0;
  std::weak_ptr<openSwipeTableViewCellDelegate> delegate_;
  double initialHorizontalCenter_ = 0;
  double initialTouchPositionX_ = 0;
  std::vector<std::shared_ptr<ui::Button>> optionButtons_;
  std::shared_ptr<ui::Button> selectedBtn_;
};
