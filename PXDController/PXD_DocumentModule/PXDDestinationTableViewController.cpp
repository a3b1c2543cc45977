/*
 * Supplies the shared chooser level with the new generation's texts, answer table and rows through
 * a single host object. Each level passes that host to its base constructor along with its folder
 * and root type.
 */
#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"

#include "PXDController/PXD_DocumentModule/PXDBrowserTraits.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/chooser/StoreChooserHost.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace {

class NewGenerationChooserHost : public chooser::StoreChooserHost<PXDBrowserTraits> {
 public:
  std::string localized(std::string_view key) const override { return pxddocument::localized(key); }
  const TransferAnswers::Table& answers() const override { return PXDTransferAnswers::table(); }
  std::shared_ptr<openSwipeTableViewCell> entryCell(ui::TableView& tableView,
                                                    const std::shared_ptr<DocRelation>& entry) const override {
    // The cast yields null both when no cell is waiting and when the waiting one has another type;
    // either way a new cell is made below.
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
        tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::identifier()));
    if (cell) {
      cell->setCellInfo(entry);
    } else {
      cell = PXDCategoryCell::initWithObject_stateFlag(entry, PXDCategoryCell::identifier());
      // Done only at creation; a reused cell just gets its new entry.
      cell->setIsRevealEnabled(false);
    }
    return cell;
  }
};

}  // namespace

// The host is built on the first call and then shared by all levels, so it must not hold anything
// that belongs to one level.
std::shared_ptr<const DestinationChooserHost> PXDDestinationTableViewController::newGenerationHost() {
  static const auto host = std::make_shared<const NewGenerationChooserHost>();
  return host;
}

PXDDestinationTableViewController::PXDDestinationTableViewController(std::shared_ptr<DocRelation> doc,
                                                                     std::int64_t rootFolderType)
    : MoveCopyChooserLevel(std::move(doc), rootFolderType, newGenerationHost()) {}

std::shared_ptr<PXDDestinationTableViewController> PXDDestinationTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<PXDDestinationTableViewController>(doc, rootFolderType);
}
