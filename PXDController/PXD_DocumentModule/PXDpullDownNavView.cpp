#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"

#include <vector>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

const ui::Color kUnmarkedRowColor{51 / 255.0, 51 / 255.0, 51 / 255.0, 1};
const ui::Color kMenuLineColor{214 / 255.0, 214 / 255.0, 214 / 255.0, 1};

std::shared_ptr<ns::UserDefaults> menuDefaults() { return ns::UserDefaults::standardUserDefaults(); }
std::int64_t menuDefaultNumber(std::string_view key) { return menuDefaults()->objectForKey(key).integerValue(); }
bool isSortedByTime() { return menuDefaults()->stringForKey("sortMethod").value_or("") == "1"; }
bool isListMode(std::int64_t mode) { return mode == 0 || mode == 1; }

}  // namespace

std::shared_ptr<PXDpullDownNavView> PXDpullDownNavView::sharedManger() {
  static ns::SharedInstance<PXDpullDownNavView> instance;
  return instance.get([] { return std::make_shared<PXDpullDownNavView>(); });
}

// ---------------------------------------------------------------- opening

bool PXDpullDownNavView::open(const std::shared_ptr<ui::View>& view, bool isNormal, double panelHeight, Menu menu) {
  if (isNotDismiss_) return false;
  isNotDismiss_ = true;
  view_ = view;
  isNormal_ = isNormal;

  const double T = ui::Application::sharedApplication().statusBarFrame().height() +
                   std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  const double H = ui::Screen::mainScreen().bounds().height();
  const bool pad = ui::isPad();
  const double W = pad ? 321 : ui::Screen::mainScreen().bounds().width();
  const double P = pad ? 319 : W;
  auto self = sharedAs<PXDpullDownNavView>();

  clearView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  clearView_->setFrame(ui::RectMake(0, 0, W, T));
  clearView_->setBackgroundColor(ui::Color::clearColor());
  clearView_->addTarget_action_forControlEvents(self, &PXDpullDownNavView::removePullDownView,
                                                ui::ControlEvents::TouchUpInside, "removePullDownView");
  grayView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  grayView_->setFrame(ui::RectMake(0, T, W, H - T));
  grayView_->setBackgroundColor(ui::Color::blackColor());
  grayView_->setAlpha(0);
  grayView_->addTarget_action_forControlEvents(self, &PXDpullDownNavView::removePullDownView,
                                               ui::ControlEvents::TouchUpInside, "removePullDownView");
  whiteView_ = ui::View::create(ui::RectMake(1, T, P, 1));
  whiteView_->setBackgroundColor(ui::Color::whiteColor());
  whiteView_->setClipsToBounds(true);
  if (view_) {
    view_->addSubview(clearView_);
    view_->addSubview(grayView_);
    view_->addSubview(whiteView_);
  }
  std::weak_ptr<ui::Button> dimming = grayView_;
  ui::View::animateWithDuration_animations(kAnimation, [dimming] {
    if (auto g = dimming.lock()) g->setAlpha(0.2);
  });
  std::weak_ptr<ui::View> panel = whiteView_;
  ui::View::animateWithDuration_animations_completion(
      kAnimation,
      [panel, T, P, panelHeight] {
        if (auto p = panel.lock()) p->setFrame(ui::RectMake(1, T, P, panelHeight));
      },
      [self, menu](bool) { self->buildRows(menu); });
  return true;
}

void PXDpullDownNavView::creatViewIn_withDocRelation_isNormal(const std::shared_ptr<ui::View>& view,
                                                              const std::shared_ptr<DocRelation>& docRelation,
                                                              bool isNormal) {
  if (isNotDismiss_) return;
  docRelation_ = docRelation;
  open(view, isNormal, 4 * kRowHeight, Menu::Folder);
}

void PXDpullDownNavView::creatViewForRecycleIn_docRecycle_isNormal(const std::shared_ptr<ui::View>& view,
                                                                   const std::shared_ptr<DocRecycle>& docRecycle,
                                                                   bool isNormal) {
  if (isNotDismiss_) return;
  docRecycle_ = docRecycle;
  open(view, isNormal, 4 * kRowHeight, Menu::Recycle);
}

void PXDpullDownNavView::creatViewForRecentIn_isNormal(const std::shared_ptr<ui::View>& view, bool isNormal) {
  open(view, isNormal, 2 * kRowHeight, Menu::Recent);
}

// ---------------------------------------------------------------- rows

std::shared_ptr<ui::Button> PXDpullDownNavView::makeRow(std::size_t index, const RowLook& look) {
  const double width = whiteView_->frame().width();
  auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
  row->setFrame(ui::RectMake(0, kRowHeight * static_cast<double>(index), width, kRowHeight));
  row->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  row->imageView()->setTintColor(PXDMainColor());
  const std::string title = pxddocument::localized(look.titleKey);
  row->setTitle_forState(title, ui::ControlState::Normal);
  if (look.tag) row->setTag(look.tag);
  if (look.marked) {
    row->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
    auto mark = imageForScreenScale("selected_pull");
    if (mark) {
      row->setImage_forState(mark->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate),
                             ui::ControlState::Normal);
      // The mark stands to the right of the title.
      const double t = ui::sizeWithFont(title, row->titleLabel()->font()).width;
      const double m = mark->size().width;
      row->setImageEdgeInsets({0, t + 20, 0, -(t + 20)});
      row->setTitleEdgeInsets({0, -m / 2, 0, m / 2});
    }
  } else {
    row->setTitleColor_forState(kUnmarkedRowColor, ui::ControlState::Normal);
  }
  whiteView_->addSubview(row);
  return row;
}

void PXDpullDownNavView::buildRows(Menu menu) {
  if (!whiteView_) return;
  auto self = sharedAs<PXDpullDownNavView>();
  auto wire = [&self](const std::shared_ptr<ui::Button>& row, void (PXDpullDownNavView::*action)(),
                      const char* selector) {
    row->addTarget_action_forControlEvents(self, action, ui::ControlEvents::TouchUpInside, selector);
  };
  const double width = whiteView_->frame().width();
  auto addLines = [&] {
    for (double y : {0.0, 2 * kRowHeight}) {
      auto line = ui::View::create(ui::RectMake(0, y, width, 1 / ui::Screen::mainScreen().scale()));
      line->setBackgroundColor(kMenuLineColor);
      whiteView_->addSubview(line);
    }
  };

  if (menu == Menu::Folder) {
    const bool byTime = isSortedByTime();
    std::int64_t mode = 0;
    if (isNormal_) {
      mode = menuDefaultNumber("viewMode") == 0 ? 0 : 2;
    } else {
      auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
      mode = detail ? detail->viewMode().value_or(0) : 0;
    }
    sortWithNameBtn_ = makeRow(0, {"按文件名称排序", !byTime, kSortWithNameTag});
    sortWithTimeBtn_ = makeRow(1, {"按时间倒序排序", byTime, kSortWithTimeTag});
    viewModeWithListBtn_ = makeRow(2, {"列表视图", isListMode(mode), kListTag});
    viewModeWithThumbnailBtn_ = makeRow(3, {"缩略图视图", !isListMode(mode), kThumbnailTag});
    wire(sortWithNameBtn_, &PXDpullDownNavView::sortWithName, "sortWithName");
    wire(sortWithTimeBtn_, &PXDpullDownNavView::sortWithTime, "sortWithTime");
    addLines();
  } else if (menu == Menu::Recycle) {
    const std::int64_t sortWay = menuDefaultNumber("recycleSortMethod");
    const std::int64_t mode = docRecycle_ ? docRecycle_->viewMode().value_or(0) : 0;
    recycleSortWithNameBtn_ = makeRow(0, {"按文件名称排序", sortWay == 1, kRecycleByNameTag});
    recycleSortWithTimeBtn_ = makeRow(1, {"按时间倒序排序", sortWay == 0, kRecycleByTimeTag});
    viewModeWithListBtn_ = makeRow(2, {"列表视图", isListMode(mode), 0});
    viewModeWithThumbnailBtn_ = makeRow(3, {"缩略图视图", !isListMode(mode), 0});
    for (const auto& row : {recycleSortWithNameBtn_, recycleSortWithTimeBtn_})
      row->addTarget_action_forControlEvents(self, &PXDpullDownNavView::sortForRecycle,
                                             ui::ControlEvents::TouchUpInside, "sortForRecycle:");
    addLines();
  } else {
    const bool list = menuDefaultNumber("viewMode") == 0;
    viewModeWithListBtn_ = makeRow(0, {"列表视图", list, 0});
    viewModeWithThumbnailBtn_ = makeRow(1, {"缩略图视图", !list, 0});
  }
  wire(viewModeWithListBtn_, &PXDpullDownNavView::viewModeWithList, "viewModeWithList");
  wire(viewModeWithThumbnailBtn_, &PXDpullDownNavView::viewModeWithThumbnail, "viewModeWithThumbnail");
}

// ---------------------------------------------------------------- row actions

void PXDpullDownNavView::sortWithName() {
  menuDefaults()->setObject_forKey(ns::Value("0"), "sortMethod");
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void PXDpullDownNavView::sortWithTime() {
  menuDefaults()->setObject_forKey(ns::Value("1"), "sortMethod");
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void PXDpullDownNavView::sortForRecycle(const std::shared_ptr<ui::Button>& button) {
  if (delegate_) delegate_->recycleSortList((button ? button->tag() : kRecycleByTimeTag) - kRecycleByTimeTag);
  removePullDownView();
}

void PXDpullDownNavView::viewModeWithList() {
  if (isNormal_) menuDefaults()->setObject_forKey(ns::Value("0"), "viewMode");
  if (delegate_) delegate_->switchDocumentsViewMode(isNormal_ ? 0 : 1);
  removePullDownView();
}

void PXDpullDownNavView::viewModeWithThumbnail() {
  if (isNormal_) menuDefaults()->setObject_forKey(ns::Value("1"), "viewMode");
  if (delegate_) delegate_->switchDocumentsViewMode(isNormal_ ? 1 : 2);
  removePullDownView();
}

// ---------------------------------------------------------------- closing

void PXDpullDownNavView::removePullDownView() {
  for (const auto& row : {sortWithNameBtn_, sortWithTimeBtn_, recycleSortWithNameBtn_, recycleSortWithTimeBtn_,
                          viewModeWithListBtn_, viewModeWithThumbnailBtn_})
    if (row) row->removeFromSuperview();
  auto self = sharedAs<PXDpullDownNavView>();
  std::weak_ptr<ui::View> panel = whiteView_;
  std::weak_ptr<ui::Button> dimming = grayView_;
  std::weak_ptr<ui::Button> strip = clearView_;
  ui::View::animateWithDuration_animations_completion(
      kAnimation,
      [panel, dimming, strip] {
        if (auto p = panel.lock()) {
          ui::Rect f = p->frame();
          p->setFrame(ui::RectMake(f.minX(), f.minY(), f.width(), 0));
        }
        if (auto g = dimming.lock()) g->setAlpha(0);
        if (auto c = strip.lock()) c->setAlpha(0);
      },
      [self, panel, dimming, strip](bool) {
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{panel.lock(), dimming.lock(), strip.lock()})
          if (v) v->removeFromSuperview();
        self->isNotDismiss_ = false;
        if (self->delegate_) self->delegate_->unSelectBtn();
      });
}
