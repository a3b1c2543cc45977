#include "PXDController/PXD_LoginModule/PXDMyDefineSecondCertifyView.h"

#include "newgen/store/PXDData.h"

std::string PXDMyDefineSecondCertifyView::localizedText(std::string_view key) const {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

void PXDMyDefineSecondCertifyView::keyEntered(const std::string& key) {
  if (auto delegate = secondCertifyDelegate_.lock()) delegate->checkSecondCertifyKey(key);
}

void PXDMyDefineSecondCertifyView::cancelled() {
  if (auto delegate = secondCertifyDelegate_.lock()) delegate->secondCertifyViewDidCancel();
}
