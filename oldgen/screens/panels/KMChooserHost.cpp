#include "oldgen/screens/panels/KMChooserHost.h"

#include "common/chooser/StoreChooserHost.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/KMBrowserTraits.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"

namespace {

class OldGenerationChooserHost : public chooser::StoreChooserHost<KMBrowserTraits> {
 public:
  // What a libraries' answer is compared with: the share-in chooser takes
  // every library the tree holds, the move and copy chooser the level's
  // children.
  enum class EntryMergeAgainst { AllLibraries, LevelChildren };
  explicit OldGenerationChooserHost(EntryMergeAgainst against) : against_(against) {}

  std::string localized(std::string_view key) const override {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  const TransferAnswers::Table& answers() const override { return KMTransferAnswers::table(); }
  std::shared_ptr<openSwipeTableViewCell> entryCell(ui::TableView& tableView,
                                                    const std::shared_ptr<DocRelation>& entry) const override {
    auto cell =
        std::dynamic_pointer_cast<yvCategoryCell>(tableView.dequeueReusableCellWithIdentifier(yvCategoryCell::identifier()));
    if (cell && cell->cellType() == 0) {
      cell->setCellInfo(entry);
    } else {
      cell = yvCategoryCell::initWithObject_stateFlag(entry, "");
      cell->setIsRevealEnabled(false);
    }
    return cell;
  }

 protected:
  Records entryMergeRecords(const std::shared_ptr<DocRelation>& level) const override {
    if (against_ == EntryMergeAgainst::AllLibraries)
      return KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
    return childrenOf(level);
  }

 private:
  EntryMergeAgainst against_;
};

}  // namespace

std::shared_ptr<const DestinationChooserHost> oldGenerationChooserHost() {
  static const auto host =
      std::make_shared<const OldGenerationChooserHost>(OldGenerationChooserHost::EntryMergeAgainst::AllLibraries);
  return host;
}

std::shared_ptr<const DestinationChooserHost> oldGenerationDestinationHost() {
  static const auto host =
      std::make_shared<const OldGenerationChooserHost>(OldGenerationChooserHost::EntryMergeAgainst::LevelChildren);
  return host;
}
