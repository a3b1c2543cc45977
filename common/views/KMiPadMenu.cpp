/*
 * Shows the delegate's titles and icons as table rows and hands the user's choice back. The lists
 * are fetched anew at each appearance, then read by the table methods. A row tap and a cancel take
 * the same path: dismiss, then a block on the main queue that calls the delegate. Menu and
 * delegate are both held weakly along it.
 */
#include "common/views/KMiPadMenu.h"

#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/TableView.h"

void KMiPadMenu::viewDidLoad() {
  TableViewController::viewDidLoad();
  auto cancel = ui::BarButtonItem::initWithTitle_style_target_action(
      DataStoreCore::oldGeneration().getLocalizableStringForKey_withTable("取消"), ui::BarButtonItemStyle::Plain,
      sharedAs<KMiPadMenu>(), &KMiPadMenu::cancelButtonItemTapped, "cancelButtonItemTapped:");
  navigationItem()->setLeftBarButtonItem(cancel);
  // Lists set before the view loads are dropped here; viewWillAppear fills them from the delegate.
  titlesArr_.clear();
  imageNamesArr_.clear();
}

void KMiPadMenu::viewWillAppear(bool animated) {
  TableViewController::viewWillAppear(animated);
  // With no delegate the lists stay as they are, and the table still reloads.
  if (auto d = iPadMenuDelegate_.lock()) {
    titlesArr_ = d->titlesForKMiPadMenu(*this);
    imageNamesArr_ = d->imageNamesForKMiPadMenu(*this);
  }
  tableView()->reloadData();
}

std::int64_t KMiPadMenu::tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) {
  (void)tableView, (void)section;
  return static_cast<std::int64_t>(titlesArr_.size());
}

std::shared_ptr<ui::TableViewCell> KMiPadMenu::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kCellIdentifier);
  auto row = static_cast<std::size_t>(indexPath.row());
  // Cells are reused, so text and image are both set every time, even to nothing; otherwise a row
  // could keep an earlier row's icon.
  cell->textLabel()->setText(row < titlesArr_.size() ? titlesArr_[row] : "");
  cell->imageView()->setImage(row < imageNamesArr_.size() ? ui::Image::imageNamed(imageNamesArr_[row]) : nullptr);
  return cell;
}

void KMiPadMenu::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  auto row = static_cast<std::size_t>(indexPath.row());
  std::string title = row < titlesArr_.size() ? titlesArr_[row] : "";
  // The blocks keep only a weak reference, so a pending callback does not keep the menu alive; if
  // it is gone by then, the delegate hears nothing.
  std::weak_ptr<KMiPadMenu> weak = sharedAs<KMiPadMenu>();
  std::int64_t index = indexPath.row();
  dismissViewControllerAnimated_completion(true, [weak, title, index] {
    // Queued rather than called directly, so the delegate runs after the dismissal's completion
    // block has returned. Title and index are copies, unaffected by later changes to the lists.
    ns::DispatchQueue::main()->async([weak, title, index] {
      auto self = weak.lock();
      if (!self) return;
      if (auto d = self->iPadMenuDelegate_.lock()) d->titleclickInKMiPadMenu_withTitle_withIndex(*self, title, index);
    });
  });
}

void KMiPadMenu::cancelButtonItemTapped(const std::shared_ptr<ui::BarButtonItem>& sender) {
  (void)sender;
  std::weak_ptr<KMiPadMenu> weak = sharedAs<KMiPadMenu>();
  dismissViewControllerAnimated_completion(true, [weak] {
    ns::DispatchQueue::main()->async([weak] {
      auto self = weak.lock();
      if (!self) return;
      if (auto d = self->iPadMenuDelegate_.lock()) d->cancelClickInKMiPadMenu(*self);
    });
  });
}
