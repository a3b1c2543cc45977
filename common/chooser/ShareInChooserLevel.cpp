#include "common/chooser/ShareInChooserLevel.h"

#include "common/views/PXDCustomToolBar.h"
#include "common/helpers/PXUtility.h"
#include "common/model/FolderStructEntities.h"
#include "platform/uikit/NavigationController.h"

ShareInChooserLevel::ShareInChooserLevel(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType,
                                         std::shared_ptr<const DestinationChooserHost> host)
    : DestinationChooserLevel(std::move(doc), rootFolderType, std::move(host)) {}

void ShareInChooserLevel::setToolBarItemsEnabled(bool enabled) {
  DestinationChooserLevel::setToolBarItemsEnabled(enabled);
  if (okButtonItem_) okButtonItem_->setEnabled(enabled);
}

void ShareInChooserLevel::buildToolBar() {
  auto self = sharedAs<ShareInChooserLevel>();
  auto createFolder = makeCreateFolderItem();
  okButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  okButton_->setFrame(ui::RectMake(0, 0, 100, 40));
  okButton_->setTitle_forState(host().localized("确定"), ui::ControlState::Normal);
  okButton_->setTintColor(ui::Color::whiteColor());
  okButton_->layer().cornerRadius = 5;
  okButton_->setClipsToBounds(true);
  okButton_->setBackgroundImage_forState(
      PXUtility::GetImageWithColor_andHeight(PXOEMMainColor().value_or(PXDefaultMainColor()), 44),
      ui::ControlState::Normal);
  okButton_->addTarget_action_forControlEvents(self, &ShareInChooserLevel::makeSureUploadPath,
                                               ui::ControlEvents::TouchUpInside, "makeSureUploadPath");
  okButtonItem_ = ui::BarButtonItem::initWithCustomView(okButton_);
  setToolBarItemsEnabled(isAtAFolder() && !errorAppear());
  auto fixed = [](double width) {
    auto space = ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(width);
    return space;
  };
  placeToolBar({fixed(20), createFolder,
                ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace), okButtonItem_,
                fixed(8)});
}

void ShareInChooserLevel::makeSureUploadPath() {
  if (auto bar = myToolBar()) bar->removeFromSuperview();
  setToolBarIsAppear(false);
  setErrorAppear(false);
  auto doc = parentDoc();
  // The path shown is always where the files go.
  if (doc && doc->docID()) handBackFolder(doc);
  if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
}

void ShareInChooserLevel::cancelMove() {
  if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
  DestinationChooserLevel::cancelMove();
}
