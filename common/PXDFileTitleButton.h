// A tappable folder title: the text in the system font of 18 points with a
// down arrow beside it, both centred in the frame; with "smaller" the text
// takes a smaller font so that text and arrow fit. A tap calls the click
// block with the arrow's image view (nothing without a block).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Control.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

class PXDFileTitleButton : public ui::Control {
 public:
  static constexpr double kFontSize = 18;
  static constexpr double kSmallerFontSize = 15;
  static constexpr double kArrowSize = 12;
  static constexpr double kGap = 4;

  using ClickTitleBlock = std::function<void(const std::shared_ptr<ui::ImageView>& arrow)>;

  PXDFileTitleButton(ui::Rect frame, std::string text, bool needSmaller);
  static std::shared_ptr<PXDFileTitleButton> initWithframe_AndText_needSmaller(ui::Rect frame, const std::string& text,
                                                                               bool needSmaller);

  void setClickTitleBlock(ClickTitleBlock block) { clickTitleBlock_ = std::move(block); }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ui::ImageView> arrowImageView() const { return arrow_; }
  bool needSmaller() const { return needSmaller_; }

  void layoutSubviews() override;
  std::vector<std::string> automationTexts() const override;

 private:
  void build();
  std::string text_;
  bool needSmaller_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> arrow_;
  ClickTitleBlock clickTitleBlock_;
};
