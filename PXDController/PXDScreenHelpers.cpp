#include "PXDController/PXDScreenHelpers.h"

#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/FolderListViews.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/DocRelationHelpers.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"

namespace pxdscreen {

std::shared_ptr<ui::CollectionView> makeDocumentGrid(const ui::Rect& frame, double topInset,
                                                     const std::shared_ptr<ui::CollectionViewFlowLayout>& layout,
                                                     std::weak_ptr<ui::CollectionViewDelegate> delegate,
                                                     std::weak_ptr<ui::CollectionViewDataSource> dataSource) {
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  layout->setMinimumLineSpacing(8);
  layout->setMinimumInteritemSpacing(8);
  layout->setSectionInset({topInset, 11, 0, 11});
  layout->setSectionHeadersPinToVisibleBounds(false);
  auto grid = browser::makeFolderGrid(frame, layout, std::move(delegate), std::move(dataSource), nullptr);
  grid->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<PXDCollectionReusableView>(
      ui::UICollectionElementKindSectionHeader, PXDCollectionReusableView::documentIdentifier());
  return grid;
}

std::string applicationName() {
  return PXDData::sharedInstance()->applicationName();
}

std::string localized(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

ui::Color rgb(double r, double g, double b) { return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1); }

std::optional<std::string> textOf(const ns::Dictionary& dic, std::string_view key) {
  const ns::Value* value = dic.find(key);
  if (!value || value->isNilOrNull()) return std::nullopt;
  return value->stringValue();
}

std::string transferSizeText(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  return ns::formatByteCount(bytes);
}

ResolvedEntry resolveLookedUpEntry(const ns::Dictionary& answer, const std::string& namePath) {
  ResolvedEntry resolved;
  resolved.folder = PXDData::sharedInstance()->updateSearchParentDocRelation_withInternalPath(answer, namePath);
  if (const ns::Value* docid = answer.find("docid"); docid && docid->isString()) resolved.docid = docid->stringValue();
  const auto roots = PXDData::getFetchResultWithFetchName_withFetchVariables(
      "FETCH_BY_DOCID", ns::Dictionary{{"DOCID", PXDData::getGNSFromDocid_index(resolved.docid, 0)}});
  if (!roots.empty()) resolved.rootFolderType = DocRelationHelpers::rootFolderTypeOf(std::dynamic_pointer_cast<DocRelation>(roots.front()));
  return resolved;
}

std::shared_ptr<ui::ViewController> listOfResolvedEntry(const ResolvedEntry& entry) {
  auto list = ModuleRouter::sharedInstance().Action_PXDCategoryTableViewController(ns::Dictionary{
      {"DocRelation", entry.folder ? routerRecordValue(entry.folder) : ns::Value::null()},
      {"handleType", "searchDocument"},
      {"InternalFile", entry.docid},
      {"rootFolderType", entry.rootFolderType},
  });
  if (list) list->setHidesBottomBarWhenPushed(true);
  return list;
}

}  // namespace pxdscreen
