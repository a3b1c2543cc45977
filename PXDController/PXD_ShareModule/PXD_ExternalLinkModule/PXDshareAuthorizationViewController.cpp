/*
 * Builds the permission picker and supplies its texts, notices, alerts and bar from the PXD
 * helpers, while the flow itself stays in ShareAuthorizationCore.
 */
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDshareAuthorizationViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/store/PXDData.h"

using Picker = PXDshareAuthorizationViewController;

std::shared_ptr<Picker> Picker::initWithPermValue_maxPerm_fileType(const ns::Value& perm, const ns::Value& maxPerm,
                                                                   bool isFile) {
  auto screen = std::make_shared<Picker>();
  // Called on the finished object, so virtual calls made from start reach the overrides below;
  // from the base constructor they would not.
  screen->start(perm, maxPerm, isFile);
  return screen;
}

std::string Picker::text(std::string_view key) const { return pxdscreen::localized(key); }

std::string Picker::noticeOf(std::int64_t maxPerm, bool isFile) const {
  return PXDData::getAccessAuthorityNoticeString_isFile(ns::Value(maxPerm), isFile);
}

std::shared_ptr<SingleAlertViewCore> Picker::alerts() const { return PXDSingleAlertView::sharedAlertView(); }

std::shared_ptr<NavigationBarCore> Picker::makeBar(double width) {
  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  return navigationBar_;
}

void Picker::handBack(std::int64_t perm) {
  // Without a delegate the choice is dropped. The number is wrapped because setPerm takes a
  // ns::Value.
  if (delegate_) delegate_->setPerm(ns::Value(perm));
}
