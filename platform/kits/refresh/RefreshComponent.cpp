#include "platform/kits/refresh/RefreshComponent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/kits/refresh/RefreshFooter.h"
#include "platform/kits/refresh/RefreshHeader.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Window.h"

namespace kit {

namespace {

std::vector<std::shared_ptr<RefreshComponent>> componentsOf(const ui::ScrollView& scrollView) {
  std::vector<std::shared_ptr<RefreshComponent>> out;
  for (const auto& v : scrollView.subviews())
    if (auto c = std::dynamic_pointer_cast<RefreshComponent>(v)) out.push_back(c);
  return out;
}

double number(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    double v = std::stod(text, &used);
    if (used == text.size() && v > 0) return v;
  } catch (const std::exception&) {
  }
  throw ui::AutomationError(what + " is a positive number of points, not \"" + text + "\"");
}

std::shared_ptr<ui::ScrollView> scrollViewFor(const std::string& spec) {
  auto query = ui::ViewQuery::parse(spec);
  auto pointed = ui::Automation::find(query);
  ui::Automation::requireTouchable(pointed, "pull");
  for (auto v = pointed; v; v = v->superview())
    if (auto s = std::dynamic_pointer_cast<ui::ScrollView>(v)) return s;
  throw ui::AutomationError(query.description() + " is not in a scroll view");
}

}  // namespace

// A finger on the content: pan began, the content follows the finger to
// `offsetY`, the finger lets go; then the content springs back into its
// range unless a refresh holds it.
void driveDrag(const std::shared_ptr<ui::ScrollView>& scrollView, double offsetY) {
  if (!scrollView) return;
  auto components = componentsOf(*scrollView);
  for (auto& c : components) {
    c->scrollViewContentSizeDidChange();
    c->dragging_ = true;
    c->scrollViewPanStateDidChange(ui::GestureRecognizerState::Began);
  }
  scrollView->setContentOffset({scrollView->contentOffset().x, offsetY});
  for (auto& c : components) c->scrollViewContentOffsetDidChange();
  for (auto& c : components) {
    c->dragging_ = false;
    c->scrollViewPanStateDidChange(ui::GestureRecognizerState::Ended);
  }
  for (auto& c : components) c->scrollViewContentOffsetDidChange();
  bool held = std::any_of(components.begin(), components.end(), [](const auto& c) { return c->isRefreshing(); });
  if (held) return;
  ui::Point o = scrollView->contentOffset();
  double settled = std::clamp(o.y, scrollView->minimumContentOffset().y, scrollView->maximumContentOffset().y);
  if (settled == o.y) return;
  scrollView->setContentOffset({o.x, settled});
  for (auto& c : components) c->scrollViewContentOffsetDidChange();
}

void pullDown(const std::shared_ptr<ui::ScrollView>& scrollView, double distance) {
  if (!scrollView) return;
  driveDrag(scrollView, scrollView->minimumContentOffset().y - distance);
}

void pullUp(const std::shared_ptr<ui::ScrollView>& scrollView, double distance) {
  if (!scrollView) return;
  driveDrag(scrollView, scrollView->maximumContentOffset().y + distance);
}

UI_AUTOMATION_REGISTER(refreshVerbs) {
  auto verb = [](const char* name, void (*drive)(const std::shared_ptr<ui::ScrollView>&, double)) {
    ui::Automation::registerVerb(name, [name, drive](const std::vector<std::string>& a) {
      if (a.empty() || a.size() > 2)
        throw ui::AutomationError(std::string("usage: ") + name + " QUERY [DISTANCE]");
      auto scrollView = scrollViewFor(a[0]);
      drive(scrollView, a.size() == 2 ? number(a[1], "DISTANCE") : 100);
      ui::Automation::settle();
      return std::string{};
    });
  };
  verb("pull", &pullDown);
  verb("pullup", &pullUp);
}

std::string refreshStateName(RefreshState state) {
  switch (state) {
    case RefreshState::Idle: return "idle";
    case RefreshState::Pulling: return "pulling";
    case RefreshState::Refreshing: return "refreshing";
    case RefreshState::WillRefresh: return "will refresh";
    case RefreshState::NoMoreData: return "no more data";
  }
  return "?";
}

RefreshComponent::RefreshComponent() { setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth); }

void RefreshComponent::setRefreshingBlock(std::function<void()> block) {
  actions_.removeAll();
  if (block) actions_.addBlock([block = std::move(block)](const std::shared_ptr<RefreshComponent>&) { block(); }, 1);
}

void RefreshComponent::setState(RefreshState state) {
  state_ = state;
  setNeedsLayout();
}

void RefreshComponent::beginRefreshing() {
  setPullingPercent(1);
  if (window()) {
    setState(RefreshState::Refreshing);
  } else if (state_ != RefreshState::Refreshing) {
    // Refreshes once it is on screen.
    setState(RefreshState::WillRefresh);
  }
}

void RefreshComponent::endRefreshing() { setState(RefreshState::Idle); }

void RefreshComponent::prepare() { setBackgroundColor(std::nullopt); }

void RefreshComponent::placeSubviews() {}

void RefreshComponent::scrollViewContentOffsetDidChange() {}

void RefreshComponent::scrollViewContentSizeDidChange() {}

void RefreshComponent::scrollViewPanStateDidChange(ui::GestureRecognizerState state) { (void)state; }

void RefreshComponent::layoutSubviews() {
  View::layoutSubviews();
  placeSubviews();
  if (state_ == RefreshState::WillRefresh && window()) setState(RefreshState::Refreshing);
}

void RefreshComponent::willMoveToSuperview(ui::View* newSuperview) {
  View::willMoveToSuperview(newSuperview);
  auto scroll = newSuperview ? newSuperview->sharedAs<ui::ScrollView>() : nullptr;
  if (!scroll) {
    scrollView_.reset();
    return;
  }
  scrollView_ = scroll;
  scroll->setAlwaysBounceVertical(true);
  scrollViewOriginalInset_ = scroll->contentInset();
  ui::Rect f = frame();
  f.origin.x = -scrollViewOriginalInset_.left;
  f.size.width = scroll->bounds().width();
  setFrame(f);
}

void RefreshComponent::executeRefreshingCallback() {
  std::weak_ptr<RefreshComponent> weak = sharedAs<RefreshComponent>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->actions_.send(self, 1);
  });
}

std::vector<std::string> RefreshComponent::automationState() const {
  if (state_ == RefreshState::Idle) return {};
  return {refreshStateName(state_)};
}

}  // namespace kit
