// A tappable folder title: the text in the 18-point system font with an
// arrow after it and a clear tap area over both. A tap runs the click block
// with the arrow's image view (nothing without a block); the screens turn
// the arrow up while their menu is open and down again when it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class PXDFileTitleButton : public ui::View {
 public:
  static constexpr double kFontSize = 18;

  using ClickTitleBlock = std::function<void(const std::shared_ptr<ui::ImageView>& arrow)>;

  explicit PXDFileTitleButton(ui::Rect frame);
  // White, built from the same rectangle and text. With needSmaller the
  // label fills the width left beside the arrow (and cuts the text in the
  // middle); otherwise label and arrow are centred together.
  static std::shared_ptr<PXDFileTitleButton> initWithframe_AndText_needSmaller(ui::Rect frame, const std::string& text,
                                                                               bool needSmaller);
  void creatTitleAndButtonWithFrame_AndText_needSmaller(ui::Rect frame, const std::string& text, bool needSmaller);

  // ---- fields
  const ClickTitleBlock& clickTitleBlock() const { return clickTitleBlock_; }
  void setClickTitleBlock(ClickTitleBlock block) { clickTitleBlock_ = std::move(block); }
  std::shared_ptr<ui::Label> navTitleLabel() const { return navTitleLabel_; }
  void setNavTitleLabel(std::shared_ptr<ui::Label> label) { navTitleLabel_ = std::move(label); }
  std::shared_ptr<ui::Button> actionBtn() const { return actionBtn_; }
  void setActionBtn(std::shared_ptr<ui::Button> button) { actionBtn_ = std::move(button); }
  std::shared_ptr<ui::ImageView> btnImg() const { return btnImg_; }
  void setBtnImg(std::shared_ptr<ui::ImageView> arrow) { btnImg_ = std::move(arrow); }

  // The tap area's action: the block with the arrow, when one is set.
  void clickBtn(const std::shared_ptr<ui::Button>& button);
  // The arrow points down again ("下拉箭头" in the main colour).
  void changeArrowDown();

 private:
  ClickTitleBlock clickTitleBlock_;
  std::shared_ptr<ui::Label> navTitleLabel_;
  std::shared_ptr<ui::Button> actionBtn_;
  std::shared_ptr<ui::ImageView> btnImg_;
};
