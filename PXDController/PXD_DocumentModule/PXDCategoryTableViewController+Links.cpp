// The folder screen's outside-link switch in front of the external-link
// screen, and where its favourite marks show.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/views/PXDSingleAlertView.h"
#include "common/browser/OutLinkSwitch.h"
#include "common/model/FolderStructEntities.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/ImageView.h"

namespace {

// The switch's answer is waited for on the main queue, at most this long.
constexpr double kSwitchTimeout = 7;

}  // namespace

// Opens the external-link screen at once for a library type without a switch. For the others it
// asks the server first, blocks the calling thread until the answer has been read or the wait runs
// out, and leaves the visible result to a block on the main queue.
void PXDCategoryTableViewController::linkButtonTapped_button(const std::shared_ptr<DocRelation>& docRelation,
                                                             const std::shared_ptr<ui::Button>&) {
  if (!docRelation) return;
  // Covers the main view while the answer is awaited. A path that ends without opening the link
  // screen has to remove it again, as the failed build, the failed answer and the refusal below
  // do.
  PXDData::showPreventViewOnMainView();
  // At the top level the entry is itself a library and carries its own kind; further down the kind
  // is that of the library the folder belongs to.
  const std::int64_t libraryType = isTopMostFloor_ ? browser::libraryKindOf(docRelation) : rootFolderType_;
  if (!browser::outLinkHasSwitch(libraryType)) {
    openExternalLinkScreenWithLinkDetail(docRelation);
    return;
  }
  auto request = PXDGetShareLinkAuthorityRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) {
    PXDData::removePreventViewFromMainViewWithTime(0);
    return;
  }
  built->setTimeoutInterval(kSwitchTimeout);
  auto self = sharedAs<PXDCategoryTableViewController>();
  auto answered = std::make_shared<ns::Semaphore>(0);
  // The handler captures the request, the screen and the entry, so all three outlive this method
  // if the answer comes after the wait has ended.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, docRelation, libraryType, answered](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                          ns::ErrorPtr error) {
        const browser::OutLinkSwitch verdict =
            browser::shareLinkSwitchOf(PXDTransferAnswers::table().row(TransferAnswers::kShareSwitches),
                                       PXDRequestOutcome{data, response, error}, libraryType,
                                       browser::ShareLinkKind::External);
        auto store = PXDData::sharedInstance();
        // The store is updated before the verdict is looked at, so a value that did arrive is kept
        // whether or not the flow goes on. Type 2 sets the group switch and any other type sets
        // the user switch.
        if (verdict.switchValue) {
          if (libraryType == 2)
            store->setEnable_group_doc_out_link_share(*verdict.switchValue);
          else
            store->setEnable_user_doc_out_link_share(*verdict.switchValue);
        }
        if (!verdict.goOn) {
          request->checkDataException_withResponse_withError(data, response, error);
          PXDData::removePreventViewFromMainViewWithTime(0);
        } else {
          // Posted and not waited for: the main thread may still be blocked in the wait below, and
          // waiting for it here would leave both sides stuck until the timeout. The block runs
          // once the main queue is free again.
          ns::DispatchQueue::main()->async([self, docRelation, libraryType, allowed = verdict.allowed] {
            if (allowed) {
              self->openExternalLinkScreenWithLinkDetail(docRelation);
              return;
            }
            auto alerts = PXDSingleAlertView::sharedAlertView();
            auto store = PXDData::sharedInstance();
            alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
                store->getLocalizableStringForKey_withTable("提示"),
                store->getLocalizableStringForKey_withTable(browser::outLinkRefusalText(libraryType)),
                store->getLocalizableStringForKey_withTable("好"), std::nullopt, nullptr);
            ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
            PXDData::removePreventViewFromMainViewWithTime(0);
          });
        }
        // Signalled last and on both branches, so a caller released by it finds the switch already
        // stored, while the link screen or the alert may still be queued.
        answered->signal();
      });
  // Waits 8 seconds against the request's 7, so the request normally times out first and its error
  // goes through the handler.
  answered->wait(kSwitchTimeout + 1);
}

// Takes the picture from the cell on show instead of loading it again. No selection, no cell at
// the path, a cell of another class or a cell without its image view all give nullptr, so callers
// must cope with having no picture.
ui::ImagePtr PXDCategoryTableViewController::externalLinkThumbnail() const {
  if (selectedIndexPath_.empty()) return nullptr;
  const ui::IndexPath& path = selectedIndexPath_.front();
  if (isGridMode()) {
    auto item = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView_->cellForItemAtIndexPath(path));
    return item && item->mainImageView() ? item->mainImageView()->image() : nullptr;
  }
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(path));
  return row && row->leftImageView() ? row->leftImageView()->image() : nullptr;
}

void PXDCategoryTableViewController::reloadAfterFavoriteChange() {
  if (tableView_) tableView_->reloadData();
}

// The favourites check is the last stage of a successful listing: listingSucceeded starts it, and
// the reload here shows the rows and closes the listing.
void PXDCategoryTableViewController::favoriteCheckEnded() { reloadCurrentViewWithRequestData(); }
