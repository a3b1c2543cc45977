// The favourites screen's comment, tags and removal from the favourites. The
// comment checks (the server's switch, the display right) and the tags and
// comment screens are the base list screen's; a removal reloads the list.
// Move, rename and delete are not offered here.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"
#include "newgen/requests/recycle/PXDFavoriteDeleteRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace favoritemarks {

// No network: the toast, and the action goes no further.
bool offlineTold(bool offline) {
  if (offline) PXDData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
  return offline;
}

}  // namespace favoritemarks

// ---------------------------------------------------------------- comments

void PXDFavoriteController::writeCommentWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  // The display right is enough to comment on a favourite.
  openCommentsAfterChecks(docRelation, 1, browser::CommentRefusal::AnyButZero);
}

// ---------------------------------------------------------------- removal

void PXDFavoriteController::cancelFavoriteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || favoritemarks::offlineTold(offline())) return;
  sendCancelFavoriteRequestWithDocRelation(docRelation);
}

void PXDFavoriteController::sendCancelFavoriteRequestWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  showPreventViewOnMainView();
  auto request = PXDFavoriteDeleteRequest::initWithGNS(docRelation->docID().value_or(""));
  auto built = request->sendRequestNativeSync();
  if (!built) {
    removePreventViewFromMainViewWithTime(kPreventViewDelay);
    return;
  }
  // The text ends in a blank, as the users know it.
  sendFavoriteChange(request, *built, docRelation, false, "移出常用 ");
}

// The list again from the server; its answer takes the prevent view away.
void PXDFavoriteController::reloadAfterFavoriteChange() { refreshFavoriteFile(); }

void PXDFavoriteController::favoriteChangeFailed() { removePreventViewFromMainViewWithTime(kPreventViewDelay); }

// ---------------------------------------------------------------- tags

void PXDFavoriteController::addDocumentsTags() {
  if (favoritemarks::offlineTold(offline())) return;
  showHudOn(view(), pxdscreen::localized("正在加载..."));
  checkDocumentAttributiesTags(selectedIndexPath().empty() ? nullptr
                                                           : getDocRelationFromFetchedResultsArray(selectedIndexPath().front()));
}

void PXDFavoriteController::checkDocumentAttributiesTags(const std::shared_ptr<DocRelation>& docRelation) {
  // The list changed under the panel: nothing to tag, the overlay goes.
  if (!docRelation) return FinishHandleRefreshPage(false);
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(docRelation);
  auto self = sharedAs<PXDFavoriteController>();
  runFlowStep(request, request->sendRequestNativeSync(), std::nullopt, std::nullopt,
              [self, docRelation](bool ok, const std::optional<ns::Data>& data) {
                // Without the entry's attributes the tags screen cannot open.
                auto attributes = ok ? RequestAnswer::dictionary(data) : std::nullopt;
                if (!attributes) return self->FinishHandleRefreshPage(false);
                self->pushTagsScreen({docRelation}, attributes);
                ns::DispatchQueue::main()->async([self] { self->hideHud(); });
              },
              RequestAnswer::namesTags);
}

std::shared_ptr<DocRelation> PXDFavoriteController::getDocRelationFromFetchedResultsArray(
    const ui::IndexPath& indexPath) const {
  if (indexPath.section() != 0) return nullptr;
  return entryAt(indexPath.row());
}

// ---------------------------------------------------------------- refused

void PXDFavoriteController::moveFileWithDocRelation(const std::shared_ptr<DocRelation>&) { ns::Log("收藏列表不能移动"); }

void PXDFavoriteController::renameFileWithDocRelation(const std::shared_ptr<DocRelation>&) {
  ns::Log("收藏列表不能重命名");
}

void PXDFavoriteController::deleteFileWithDocRelation(const std::shared_ptr<DocRelation>&) {
  ns::Log("收藏列表不能删除");
}
