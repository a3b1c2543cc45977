/*
 * Supplies the card with the signed-in user, translated texts and dates, and passes its taps to
 * the owner's blocks.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDSharelnternalLinkCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"

std::optional<std::string> PXDSharelnternalLinkCell::signedInUserID() const {
  return PXDRequestManager::sharedManager()->userID();
}

std::string PXDSharelnternalLinkCell::localized(std::string_view key) const { return pxdscreen::localized(key); }

ns::Date PXDSharelnternalLinkCell::dateOfTime(const ns::Value& time) const { return PXDData::getDateFromNumberTime(time); }

// A tap that is neither Delete nor Settings goes to the inherited-path block, so a new kind needs
// its own case here.
void PXDSharelnternalLinkCell::tapped(Tap tap) {
  const Block& block = tap == Tap::Delete ? deleteVisitorBlock_ : tap == Tap::Settings ? permSettingBlock_ : showInheritPathBlock_;
  if (block) block(sharedAs<PXDSharelnternalLinkCell>());
}
