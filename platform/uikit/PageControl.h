// Page dots; a tap beside the current dot moves one page and sends ValueChanged.
#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Control.h"

namespace ui {

class PageControl : public Control {
 public:
  PageControl();
  explicit PageControl(Rect frame);
  static std::shared_ptr<PageControl> create(Rect frame = {}) { return std::make_shared<PageControl>(frame); }

  long numberOfPages() const { return pages_; }
  void setNumberOfPages(long n);
  // Kept within 0...numberOfPages - 1.
  long currentPage() const { return current_; }
  void setCurrentPage(long page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool v) { hidesForSinglePage_ = v; }
  std::optional<Color> pageIndicatorTintColor() const { return pageTint_; }
  void setPageIndicatorTintColor(std::optional<Color> c) { pageTint_ = c; }
  std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentTint_ = c; }
  Size sizeForNumberOfPages(long pages) const;

  // A person's tap moving to `page`; sends ValueChanged when it changed.
  void choosePage(long page);

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  long pages_ = 0;
  long current_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<Color> pageTint_, currentTint_;
};

}  // namespace ui
