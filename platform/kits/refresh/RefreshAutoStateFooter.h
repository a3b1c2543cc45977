// The load-more footer that starts by itself: when the content is scrolled
// to its end (or pulled up past it) while the footer is idle, it refreshes
// at once, without a release past its height. A label shows the text set
// for the current state (none set: empty).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/kits/refresh/RefreshFooter.h"
#include "platform/uikit/Label.h"

namespace kit {

class RefreshAutoStateFooter : public RefreshFooter {
 public:
  template <class T, class C, class R, class... A>
  static std::shared_ptr<RefreshAutoStateFooter> footerWithRefreshingTarget_refreshingAction(
      const std::shared_ptr<T>& target, R (C::*method)(A...), std::string selector = {}) {
    return RefreshFooter::footerWithRefreshingTarget_refreshingAction<RefreshAutoStateFooter>(target, method,
                                                                                              std::move(selector));
  }

  void setTitle_forState(const std::string& title, RefreshState state);
  std::string titleForState(RefreshState state) const;
  std::shared_ptr<ui::Label> stateLabel() const { return stateLabel_; }

  void prepare() override;
  void placeSubviews() override;
  void setState(RefreshState state) override;
  void scrollViewContentOffsetDidChange() override;
  std::string className() const override { return "RefreshAutoStateFooter"; }

 private:
  std::map<RefreshState, std::string> titles_;
  std::shared_ptr<ui::Label> stateLabel_;
};

}  // namespace kit
