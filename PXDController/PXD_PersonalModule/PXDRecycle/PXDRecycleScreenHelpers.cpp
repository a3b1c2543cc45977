/*
 * Turns the outcomes of recycle-bin requests into answers the screens can act on, and supplies the
 * table rows. Each reading finds its rule in the shared PXDTransferAnswers table by request name
 * and leaves the verdict to TransferAnswers, so what counts as success is not decided here. The
 * row helper is independent of those readings and keeps no state between calls.
 */
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleScreenHelpers.h"

#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/TableView.h"

namespace pxdrecycle {

// The order of the tests matters. Kept needs both success and an object, so a success without one
// falls through to the later tests, and whatever matches none of them ends as Failed.
RetentionAnswer readRetention(const RequestOutcome& outcome, const std::function<void(const RequestOutcome&)>& check) {
  const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kRetentionDays);
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, check);
  if (reading.succeeded() && reading.object) return {RetentionAnswer::Kind::Kept, *reading.object};
  if (reading.verdict == TransferAnswers::Verdict::Unproven && !reading.checked) return {RetentionAnswer::Kind::NoObject, {}};
  // The server's error object under the keeping's success status is its
  // refusal; every other failure is the exchange's.
  const bool refused = reading.verdict == TransferAnswers::Verdict::Refused &&
                       TransferAnswers::refusedUnderSuccessStatus(row, outcome);
  return {refused ? RetentionAnswer::Kind::Refused : RetentionAnswer::Kind::Failed, {}};
}

// Judges only: unlike readListing it takes no check callback, so it suits callers that just need
// the verdict.
bool isListing(std::string_view request, const RequestOutcome& outcome) {
  return TransferAnswers::judge(PXDTransferAnswers::table(), request, outcome) == TransferAnswers::Verdict::Success;
}

bool readListing(std::string_view request, const RequestOutcome& outcome,
                 const std::function<void(const RequestOutcome&)>& check) {
  return TransferAnswers::read(PXDTransferAnswers::table().row(request), outcome, check).succeeded();
}

std::shared_ptr<PXDCategoryCell> recycleRow(ui::TableView& tableView, const std::shared_ptr<DocRecycle>& record,
                                            std::weak_ptr<openSwipeTableViewCellDelegate> swipeDelegate,
                                            std::weak_ptr<PXDCategoryCellDelegate> rowDelegate) {
  // Null when nothing is queued or the queued cell is of another type; both cases lead to a new
  // row.
  auto row =
      std::dynamic_pointer_cast<PXDCategoryCell>(tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::recycleIdentifier()));
  if (row) {
    row->setRecycleCellInfo(record);
  } else {
    row = PXDCategoryCell::initWithRecycleObject_stateFlag(record, PXDCategoryCell::recycleIdentifier());
    // Delegates are set only on a new row; a reused one keeps those it was built with. They are
    // weak, so a row does not keep its screen alive.
    row->setDelegate(std::move(swipeDelegate));
    row->setYvcategorycellDelegate(std::move(rowDelegate));
  }
  // From here on new and reused rows are treated alike: a recycled row may still carry a selected
  // button, a bar or a background from the entry it showed before.
  if (auto option = std::dynamic_pointer_cast<ui::Button>(row->contentView()->viewWithTag(1234))) option->setSelected(false);
  if (auto bar = row->contentView()->viewWithTag(1001)) bar->removeFromSuperview();
  row->contentView()->setBackgroundColor(ui::Color::clearColor());
  return row;
}

}  // namespace pxdrecycle
