// The favourites screen's internal and external links. The internal link
// checks the account and hands the internal-link screen the favourite's
// link text; the owner check, the link detail, the template and the screens
// are the base list screen's.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/ImageView.h"

namespace favoritelinks {

// The application's name, "://" and what follows the first "://" of the
// favourite's path; nothing for a path without one.
std::optional<std::string> linkTextOf(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  const auto path = detail ? detail->path() : std::nullopt;
  if (!path) return std::nullopt;
  const std::vector<std::string> pieces = ns::componentsSeparatedByString(*path, "://");
  if (pieces.size() < 2) return std::nullopt;
  return pxdscreen::applicationName() + "://" + pieces[1];
}

}  // namespace favoritelinks

void PXDFavoriteController::setInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  if (offline()) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  PXDData::showPreventViewOnMainView();
  if (!accountMayShare()) return;
  const std::optional<std::string> link = favoritelinks::linkTextOf(docRelation);
  ns::Log("内链 = " + link.value_or("(null)"));
  openInternalLinkScreenAfterOwnerCheck(docRelation, std::nullopt, std::nullopt,
                                        link ? ns::Value(*link) : ns::Value::null());
}

void PXDFavoriteController::linkButtonTapped_button(const std::shared_ptr<DocRelation>& docRelation,
                                                   const std::shared_ptr<ui::Button>&) {
  if (!docRelation) return;
  PXDData::showPreventViewOnMainView();
  openExternalLinkScreenWithLinkDetail(docRelation);
}

// The list row's picture, in grid mode too.
ui::ImagePtr PXDFavoriteController::externalLinkThumbnail() const {
  if (!tableView()) return nullptr;
  auto row = std::dynamic_pointer_cast<openSwipeTableViewCell>(tableView()->cellForRowAtIndexPath(singleSelectIndex()));
  return row && row->leftImageView() ? row->leftImageView()->image() : nullptr;
}
