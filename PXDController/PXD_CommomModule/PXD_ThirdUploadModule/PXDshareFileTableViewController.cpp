#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileTableViewController.h"

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "common/PXDCustomToolBar.h"
#include "common/PXUtility.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"

PXDshareFileTableViewController::PXDshareFileTableViewController(std::shared_ptr<DocRelation> doc,
                                                                 std::int64_t rootFolderType)
    : PXDDestinationTableViewController(std::move(doc), rootFolderType) {}

std::shared_ptr<PXDshareFileTableViewController> PXDshareFileTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<PXDshareFileTableViewController>(doc, rootFolderType);
}

void PXDshareFileTableViewController::pushLevel(const std::shared_ptr<DocRelation>& entry) {
  if (auto stack = std::dynamic_pointer_cast<PXDshareFileUploadNavigationController>(navigationController()))
    stack->pushFolder_Animated_WithType(entry, true, rootFolderType());
}

void PXDshareFileTableViewController::setToolBarItemsEnabled(bool enabled) {
  for (const auto& item : {renameButtonItem_, okButtonItem_})
    if (item) item->setEnabled(enabled);
}

void PXDshareFileTableViewController::buildToolBar() {
  auto self = sharedAs<PXDshareFileTableViewController>();
  auto store = PXDData::sharedInstance();
  renameButtonItem_ = ui::BarButtonItem::initWithTitle_style_target_action(
      store->getLocalizableStringForKey_withTable("新建文件夹"), ui::BarButtonItemStyle::Plain, self,
      &PXDshareFileTableViewController::createNewFolder, "createNewFolder");
  renameButtonItem_->setTintColor(ui::Color(43 / 255.0, 123 / 255.0, 240 / 255.0, 1));

  okButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  okButton_->setFrame(ui::RectMake(0, 0, 100, 40));
  okButton_->setTitle_forState(store->getLocalizableStringForKey_withTable("确定"), ui::ControlState::Normal);
  okButton_->setTintColor(ui::Color::whiteColor());
  okButton_->layer().cornerRadius = 5;
  okButton_->setClipsToBounds(true);
  okButton_->setBackgroundImage_forState(
      PXDData::GetImageWithColor_andHeight(PXOEMMainColor().value_or(PXDefaultMainColor()), 44),
      ui::ControlState::Normal);
  okButton_->addTarget_action_forControlEvents(self, &PXDshareFileTableViewController::makeSureUploadPath,
                                               ui::ControlEvents::TouchUpInside, "makeSureUploadPath");
  okButtonItem_ = ui::BarButtonItem::initWithCustomView(okButton_);

  auto doc = parentDoc();
  const bool atALevel = doc && doc->docID() && *doc->docID() != "/";
  setToolBarItemsEnabled(atALevel && !errorAppear());

  auto fixed = [](double width) {
    auto space = ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(width);
    return space;
  };
  placeToolBar({fixed(20), renameButtonItem_,
                ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace), okButtonItem_,
                fixed(8)});
}

void PXDshareFileTableViewController::makeSureUploadPath() {
  if (auto bar = myToolBar()) bar->removeFromSuperview();
  setToolBarIsAppear(false);
  setErrorAppear(false);
  auto doc = parentDoc();
  auto screen = PXDshareFileUploadViewController::sharedManger();
  // The path shown is always where the files go.
  if (doc && doc->docID()) {
    screen->setPathName(PXDshareFileUploadViewController::displayPathOf(doc));
    screen->fileCanUploadWithParentID(*doc->docID());
  }
  if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
}

void PXDshareFileTableViewController::cancelMove() {
  if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
  DestinationChooserLevel::cancelMove();
}
