/*
 * Lets the user walk down folders and choose one as the destination of a move or a copy. A
 * navigation stack starts at a virtual root and pushes one level for each folder entered. A
 * level's tool bar hands its own folder's id to the stack's delegate, which carries out the
 * transfer, and the stack is then dismissed. The store is shared state: it says whether this is a
 * move or a copy and of one item or several, and it receives the chosen folder's name.
 */
#include "common/chooser/MoveCopyChooser.h"

#include "common/views/PXDCustomToolBar.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/VirtualRoot.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"

namespace {

// Dividing by 255.0 keeps the fractions: 43 / 255.0 is about 0.169, where integer division would
// give 0.
const ui::Color kMoveCopyItemColor{43 / 255.0, 123 / 255.0, 240 / 255.0, 1};

}  // namespace

MoveCopyChooserLevel::MoveCopyChooserLevel(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType,
                                           std::shared_ptr<const DestinationChooserHost> host)
    : DestinationChooserLevel(std::move(doc), rootFolderType, std::move(host)) {}

// The root type is passed on unchanged, so deeper levels keep the one the top level got. Outside a
// MoveCopyChooserStack nothing is pushed.
void MoveCopyChooserLevel::pushLevel(const std::shared_ptr<DocRelation>& entry) {
  if (auto stack = std::dynamic_pointer_cast<MoveCopyChooserStack>(navigationController()))
    stack->pushFolder_Animated_WithType(entry, true, rootFolderType());
}

// ---------------------------------------------------------------- the tool bar

void MoveCopyChooserLevel::setToolBarItemsEnabled(bool enabled) {
  DestinationChooserLevel::setToolBarItemsEnabled(enabled);
  // Both items are null until buildToolBar has made them, hence the check.
  for (const auto& item : {moveItem_, copyItem_})
    if (item) item->setEnabled(enabled);
}

void MoveCopyChooserLevel::buildToolBar() {
  auto self = sharedAs<MoveCopyChooserLevel>();
  auto item = [&self, this](const std::string& key, void (MoveCopyChooserLevel::*action)(), const char* sel) {
    auto made = ui::BarButtonItem::initWithTitle_style_target_action(host().localized(key),
                                                                     ui::BarButtonItemStyle::Plain, self, action, sel);
    made->setTintColor(kMoveCopyItemColor);
    return made;
  };
  auto createFolder = makeCreateFolderItem();
  moveItem_ = item("移动到此位置", &MoveCopyChooserLevel::startMoveFile, "startMoveFile");
  copyItem_ = item("复制到此位置", &MoveCopyChooserLevel::startCopyFile, "startCopyFile");
  // Must follow the two assignments above, since items still null would be skipped and miss their
  // initial state.
  setToolBarItemsEnabled(isAtAFolder() && !errorAppear());
  auto flexible = [] { return ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };
  const bool move = host().store()->isMoveNotCopy();
  // Both items exist, but only the one matching the store's mode is shown.
  placeToolBar({flexible(), createFolder, flexible(), move ? moveItem_ : copyItem_, flexible()});
}

// ---------------------------------------------------------------- move here, copy here, cancel

void MoveCopyChooserLevel::moveOrCopyHere(bool move) {
  auto store = host().store();
  auto doc = parentDoc();
  auto detail = doc ? doc->docDetail() : nullptr;
  // Set before the delegate is called, so the name is already in the store when the transfer
  // starts. Without a folder detail an earlier name is cleared.
  store->setDestFolderName(detail ? detail->docName() : std::nullopt);
  auto stack = std::dynamic_pointer_cast<MoveCopyChooserStack>(navigationController());
  const std::string destination = doc ? doc->docID().value_or("") : "";
  if (auto delegate = stack ? stack->destinationDelegate() : nullptr) {
    // For example, move true with a single item calls moveFileToDelegate; move false with several
    // calls copyFilesToDelegate.
    const bool single = store->isSingleMove();
    if (move)
      single ? delegate->moveFileToDelegate(destination) : delegate->moveFilesToDelegate(destination);
    else
      single ? delegate->copyFileToDelegate(destination) : delegate->copyFilesToDelegate(destination);
  }
  // The mover starts its overlay and requests while the chooser still shows.
  ns::DispatchQueue::main()->async([stack] {
    // The captured pointer keeps the stack alive until this block runs.
    if (stack) stack->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

void MoveCopyChooserLevel::startMoveFile() { moveOrCopyHere(true); }

void MoveCopyChooserLevel::startCopyFile() { moveOrCopyHere(false); }

void MoveCopyChooserLevel::cancelMove() {
  // Any navigation controller will do here, as no delegate is told of a cancel.
  if (auto stack = navigationController()) stack->dismissViewControllerAnimated_completion(true, nullptr);
  DestinationChooserLevel::cancelMove();
}

// ---------------------------------------------------------------- the stack

void MoveCopyChooserStack::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  auto level = makeLevel(virtualRootOfType(treeContext(), 1), 1);
  // Runs before the push, so the hook gets the level while it is not yet on the stack.
  didMakeTopLevel(level);
  pushViewControllerRoot_animated(level, true);
}

void MoveCopyChooserStack::pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController,
                                                           bool animated) {
  pushViewController_animated(viewController, animated);
}

void MoveCopyChooserStack::pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder, bool animated,
                                                        std::int64_t rootFolderType) {
  pushViewControllerRoot_animated(makeLevel(folder, rootFolderType), animated);
}

void MoveCopyChooserStack::presentOver(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  // The style has to be chosen before presenting, because the presentation reads it then.
  setModalPresentationStyle(ui::isPad() ? ui::ModalPresentationStyle::FormSheet
                                        : ui::ModalPresentationStyle::FullScreen);
  screen->presentViewController_animated_completion(sharedAs<MoveCopyChooserStack>(), true, nullptr);
  setPreferredContentSize({kPadWidth, kPadHeight});
}
