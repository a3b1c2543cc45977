// The multi-select host steps both folder screens carry out alike on their
// own members, store and tool bar class: the level's state, the selection
// and its guard, the move batch, the more button and the tool bar. A
// screen's host derives from it (the screen names it a friend) and adds its
// views, texts and plain title.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/browser/MultiSelectMode.h"
#include "common/model/FolderStructEntities.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Control.h"

namespace browser {

template <class Screen, class Store, class ToolBar>
class ScreenMultiSelectHost : public MultiSelectHost {
 public:
  explicit ScreenMultiSelectHost(std::shared_ptr<Screen> screen) : s_(std::move(screen)) {}

  ui::ViewController& screen() override { return *s_; }
  const FolderRows& shownRows() const override { return s_->rows_; }
  bool isGridMode() const override { return s_->isGridMode(); }
  bool isTopMostFloor() const override { return s_->isTopMostFloor_; }
  bool onDocumentsTab() const override { return s_->handleType_ == "normalDocument"; }
  bool isNotRefresh() const override { return s_->isNotRefresh_; }
  std::optional<std::string> parentName() const override {
    auto detail = s_->parentDoc_ ? s_->parentDoc_->docDetail() : nullptr;
    return detail ? detail->docName() : std::nullopt;
  }

  bool isMultiSelectMode() const override { return s_->isMultiSelectMode_; }
  void setMultiSelectFlag(bool on) override { s_->isMultiSelectMode_ = on; }
  std::vector<ui::IndexPath>& selection() override { return s_->selectedIndexPath_; }
  bool& isSelectedGuard() override { return s_->isSelected_; }
  void resetIsSelected() override { s_->resetIsSelected(); }

  void clearMoveBatch() override {
    auto store = Store::sharedInstance();
    if (!store->filesWhichMoveArr().empty()) store->setFilesWhichMoveArr({});
  }
  void keepMoreButton(const std::shared_ptr<ui::Button>& button) override {
    button->addTarget_action_forControlEvents(s_, &Screen::moreHandle, ui::ControlEvents::TouchUpInside,
                                              "moreHandle:");
    s_->moreButton_ = button;
  }
  std::shared_ptr<CustomToolBarCore> makeToolBar(double width, double height) override {
    s_->myToolBar_ = ToolBar::initWithWidth_Height(width, height);
    return s_->myToolBar_;
  }
  void setNavigationTitle() override { s_->setNavigationTitle(); }

 protected:
  std::shared_ptr<Screen> s_;
};

}  // namespace browser
