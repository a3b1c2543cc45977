#include <string>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/UILabel+Size.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

constexpr const char* kGuideKey = "GuideFunction";
constexpr double kBubbleSize = 40;
constexpr double kPictureWidth = 168;
constexpr double kPictureHeight = 114;
constexpr double kHoleRadius = 20;

bool isPhone() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

// The room the guide places its highlights in: the phone's screen, or the
// pad's master pane.
struct GuideGeometry {
  double W, H, S, N, T;
  static GuideGeometry now() {
    GuideGeometry g{};
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    g.W = isPhone() ? screen.width() : 321;
    g.H = screen.height();
    g.S = ui::Application::sharedApplication().statusBarFrame().height();
    g.N = std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
    g.T = g.S <= 20 ? 49 : 83;
    return g;
  }
};

std::int64_t storedStep() { return ns::UserDefaults::standardUserDefaults()->objectForKey(kGuideKey).integerValue(); }

}  // namespace

void PXDMyDefineView::creatGuideFunctionViewIndex_FileHandleOriginIndex_view(std::int64_t index,
                                                                              std::int64_t fileHandleOriginIndex,
                                                                              const std::shared_ptr<ui::View>& view) {
  superView_ = view;
  fileHandleOriginIndex_ = fileHandleOriginIndex;
  if (!guideView_) {
    guideView_ = ui::View::create(ui::Screen::mainScreen().bounds());
    guideView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0, 0.2));
    guideView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget_action(sharedAs<PXDMyDefineView>(), &PXDMyDefineView::TapClick, "TapClick:");
    guideView_->addGestureRecognizer(tap);
    if (view) view->addSubview(guideView_);
  }
  showGuideStep(index);
  store().setIsGuidingFunction(true);
}

void PXDMyDefineView::showGuideStep(std::int64_t step) {
  if (step < 1 || step > 6) return;
  const GuideGeometry g = GuideGeometry::now();
  auto& data = store();

  auto bubble = [&](const std::string& icon, double x, double y) {
    auto v = ui::ImageView::create(ui::RectMake(x, y, kBubbleSize, kBubbleSize));
    v->setImage(imageNamedForScreenScale(icon));
    v->setContentMode(ui::ContentMode::Center);
    v->setBackgroundColor(ui::Color::whiteColor());
    v->layer().cornerRadius = kBubbleSize / 2;
    v->layer().masksToBounds = true;
    functionImageView_ = v;
    guideView_->addSubview(v);
    return ui::Point{x, y};
  };
  auto hole = [&](double cx, double cy) {
    auto path = std::make_shared<ui::BezierPath>(ui::BezierPath::bezierPathWithRect(ui::Screen::mainScreen().bounds()));
    path->appendPath(ui::BezierPath::bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise(
        ui::Point{cx, cy}, kHoleRadius, 0, 2 * M_PI, false));
    functionLayer_ = path;
    guideView_->layer().maskPath = path;
  };
  auto picture = [&](const std::string& key, double x, double y) {
    auto v = ui::ImageView::create(ui::RectMake(x, y, kPictureWidth, kPictureHeight));
    v->setImage(imageNamedForScreenScale(data.getLocalizableStringForKey_withTable(key)));
    noticeImageView_ = v;
    guideView_->addSubview(v);
  };

  switch (step) {
    case 1: {
      auto b = bubble("tab_recent_icon", 0.375 * g.W - 20, g.H - g.T - 1);
      picture("引导_常用", b.x + 20, b.y - kPictureHeight);
      break;
    }
    case 2: {
      const double t = getWidthWithText_height_font(data.getLocalizableStringForKey_withTable("文档"), 22, 18);
      auto b = bubble("下拉箭头", g.W / 2 + (t + 17) / 2 - 26, g.S + 2);
      picture("引导_下拉菜单", b.x - 24, g.S + g.N);
      break;
    }
    case 3:
      hole(g.W - 28, g.S + g.N / 2);
      picture("引导_多选", g.W - 178, g.S + g.N - 10);
      break;
    case 4: {
      auto b = bubble("用户名", 0.875 * g.W - 20, g.H - g.T - 1);
      picture("引导_帮助", b.x - kPictureWidth, b.y + 20 - kPictureHeight);
      break;
    }
    case 5: {
      const double r = static_cast<double>(fileHandleOriginIndex_);
      auto b = bubble("更多", g.W - 40, g.S + 2 * g.N + 37 * (r + 1) + 14);
      picture("引导_文档操作", b.x - kPictureWidth, b.y + 20 - kPictureHeight);
      break;
    }
    default:
      hole(g.W - 62.5, g.S + g.N / 2);
      picture("引导_更多", g.W - 198, g.S + g.N);
      break;
  }
  // Written before the user can tap: an interrupted guide resumes at the
  // following step.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(std::to_string(step), kGuideKey);
}

void PXDMyDefineView::TapClick(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  (void)recognizer;
  auto keep = sharedAs<PXDMyDefineView>();
  if (guideView_) guideView_->layer().maskPath = nullptr;
  functionLayer_ = nullptr;
  if (functionImageView_) functionImageView_->removeFromSuperview();
  if (noticeImageView_) noticeImageView_->removeFromSuperview();
  functionImageView_ = nullptr;
  noticeImageView_ = nullptr;

  const std::int64_t step = storedStep();
  if (step == 5 || step == 6 || (step == 4 && fileHandleOriginIndex_ == -1)) {
    endGuide();
    return;
  }
  creatGuideFunctionViewIndex_FileHandleOriginIndex_view(step + 1, fileHandleOriginIndex_, superView_.lock());
}

void PXDMyDefineView::endGuide() {
  if (guideView_) guideView_->removeFromSuperview();
  guideView_ = nullptr;
  store().setIsGuidingFunction(false);
  if (auto services = AppServices::current()) services->newVersionFeatureGuideDidEnd();

  auto watcher = PXDAutoCatchLinkAlertControl::shared();
  if (!watcher) return;
  if (isPhone()) {
    if (auto window = watcher->aWindow(); window && window->isHidden()) {
      window->setHidden(false);
      return;
    }
  }
  watcher->showAlertWithLink(ui::Pasteboard::generalPasteboard().string());
}
