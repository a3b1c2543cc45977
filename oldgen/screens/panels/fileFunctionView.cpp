#include "oldgen/screens/panels/fileFunctionView.h"

#include "oldgen/screens/browser/yvCategoryCell.h"

std::shared_ptr<fileFunctionView> fileFunctionView::shareManger() {
  static const auto panel = std::make_shared<fileFunctionView>();
  return panel;
}

void fileFunctionView::
    creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRelation>& relation,
        const std::shared_ptr<ui::Button>& button, const std::shared_ptr<yvCategoryCell>& tableCell,
        const std::shared_ptr<ui::CollectionViewCell>& collectionCell, bool isRoot, std::int64_t rootFolderType,
        bool isSearch, bool isMutiSelected, bool isContainFolders, std::uint64_t documentsCount) {
  opening_ = Opening{view,           relation, button,   tableCell,      collectionCell, isRoot, rootFolderType,
                     isSearch,       isMutiSelected, isContainFolders, documentsCount};
  isShown_ = true;
}

void fileFunctionView::selectItemAtIndex(std::int64_t index) { close(index); }

void fileFunctionView::removeFunctionView() { close(std::nullopt); }

void fileFunctionView::close(std::optional<std::int64_t> chosen) {
  if (!isShown_) return;
  isShown_ = false;
  auto self = shareManger();
  ui::View::animateWithDuration_animations_completion(kAnimation, [] {}, [self, chosen](bool) {
    auto delegate = self->delegate_;
    std::shared_ptr<ui::Button> button = self->opening_ ? self->opening_->button : nullptr;
    std::shared_ptr<yvCategoryCell> row = self->opening_ ? self->opening_->tableCell : nullptr;
    if (chosen && delegate) delegate->didSelectedAtIndexPath_withBtn(*chosen, nullptr);
    if (button) button->setSelected(false);
    if (delegate) delegate->didSelectedBtnToDoSomethingWithBtn_withCell(button, row);
    self->delegate_ = nullptr;
  });
}
