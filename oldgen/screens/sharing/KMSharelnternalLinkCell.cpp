/*
 * Supplies the old generation's user ID, texts and dates to the shared visitor card, and passes
 * each tap to the matching block.
 */
#include "oldgen/screens/sharing/KMSharelnternalLinkCell.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"

std::optional<std::string> KMSharelnternalLinkCell::signedInUserID() const {
  return KMRequestManager::sharedManager()->userID();
}

std::string KMSharelnternalLinkCell::localized(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

ns::Date KMSharelnternalLinkCell::dateOfTime(const ns::Value& time) const { return KMData::getDateFromNumberTime(time); }

void KMSharelnternalLinkCell::tapped(Tap tap) {
  // A tap that is neither Delete nor Settings takes the inherit-path block. A block that was not
  // set is empty and skipped.
  const Block& block = tap == Tap::Delete ? deleteVisitorBlock_ : tap == Tap::Settings ? permSettingBlock_ : showInheritPathBlock_;
  if (block) block(sharedAs<KMSharelnternalLinkCell>());
}
