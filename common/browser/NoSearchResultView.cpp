/*
 * Shows or hides a no-result view over a table of hits, and carries out the steps a search screen
 * needs to drop a hit, close, or open a link's preview. It keeps no state of its own: the caller
 * owns the view pointer and the vector of hits, and both are changed through references.
 */
#include "common/browser/NoSearchResultView.h"

#include <algorithm>

#include "common/views/DetailNavigationController.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace browser {

void setNoSearchResultShown(std::shared_ptr<ui::Label>& view, ui::TableView& table, double width,
                            const std::string& text, bool show) {
  if (!show) {
    if (view) {
      view->setHidden(true);
      // The caller's pointer still holds the view after this, so the next show adds the same one
      // again instead of building another.
      view->removeFromSuperview();
    }
    return;
  }
  if (!view) {
    const ui::Rect frame = table.frame();
    // For a table 375 by 667 and a width of 375, the view is 279.5 high. The picture is 125 square
    // and spans 89.75 to 214.75, and the text starts at 229.5, just below it.
    view = ui::Label::create(ui::RectMake(0, 44, frame.width(), (frame.height() - 108) / 2));
    view->setUserInteractionEnabled(true);
    const double h = view->frame().height();
    auto image = std::make_shared<ui::ImageView>(ui::RectMake(width / 3, h / 2 - 50, width / 3, width / 3));
    image->setImage(imageNamedForScreenScale("no-searchResult"));
    view->addSubview(image);
    auto label = ui::Label::create(ui::RectMake(0, h - 50, view->frame().width(), 50));
    label->setText(text);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(20));
    label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
    view->addSubview(label);
  }
  view->setHidden(false);
  table.addSubview(view);
}

bool removeDeletedHit(std::vector<std::shared_ptr<DocRelation>>& hits, const std::shared_ptr<ui::TableView>& table,
                      const std::shared_ptr<DocRelation>& deleted) {
  // The search compares pointers, so another object for the same entry does not match.
  auto found = std::find(hits.begin(), hits.end(), deleted);
  if (found == hits.end()) return false;
  // The row number is taken before the erase, which invalidates the iterator. The hit leaves the
  // vector before its row goes, because a table view checks its row count against its data source
  // when rows are deleted.
  const auto row = static_cast<std::int64_t>(found - hits.begin());
  hits.erase(found);
  if (table)
    table->deleteRowsAtIndexPaths_withRowAnimation({ui::IndexPath::indexPathForRow_inSection(row, 0)},
                                                   ui::TableViewRowAnimation::None);
  return true;
}

void leaveSearchScreen(ui::ViewController& screen) {
  screen.resignFirstResponder();
  screen.view()->endEditing(true);
  if (auto stack = screen.navigationController()) stack->popViewControllerAnimated(false);
}

void showLinkPreview(ui::ViewController& screen, const std::shared_ptr<ui::ViewController>& preview,
                     const std::function<void(DetailNavigationControllerCore&)>& closePlayer,
                     const std::function<void()>& keep) {
  if (!preview) return;
  if (!ui::isPad()) {
    preview->setHidesBottomBarWhenPushed(true);
    if (auto stack = screen.navigationController()) stack->pushViewController_animated(preview, true);
    return;
  }
  auto detail = DetailNavigationControllerCore::shownPane();
  // Without a detail pane neither callback runs, so the player is not closed and the preview is
  // not kept.
  if (!detail) return;
  closePlayer(*detail);
  keep();
  detail->setViewControllers_animated({preview}, false);
}

}  // namespace browser
