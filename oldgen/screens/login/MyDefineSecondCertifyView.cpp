#include "oldgen/screens/login/MyDefineSecondCertifyView.h"

#include "oldgen/store/KMData.h"

std::string MyDefineSecondCertifyView::localizedText(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

void MyDefineSecondCertifyView::keyEntered(const std::string& key) {
  if (auto delegate = secondCertifyDelegate_.lock()) delegate->checkSecondCertifyKey(key);
}

void MyDefineSecondCertifyView::cancelled() {
  if (auto delegate = secondCertifyDelegate_.lock()) delegate->secondCertifyViewDidCancel();
}
