/*
 * Fills the hooks of ShareAuthorizationCore with this client's texts, notices, alert and
 * navigation bar, and passes the chosen permission to the delegate.
 */
#include "oldgen/screens/sharing/yvshareAuthorizationViewController.h"

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"
#include "oldgen/store/KMData.h"

using PermChooser = yvshareAuthorizationViewController;

std::shared_ptr<PermChooser> PermChooser::initWithPermValue_maxPerm_fileType(const ns::Value& perm, const ns::Value& maxPerm,
                                                                bool isFile) {
  auto screen = std::make_shared<PermChooser>();
  // Started after construction, when the virtual hooks already reach this class; from the base
  // constructor they would not.
  screen->start(perm, maxPerm, isFile);
  return screen;
}

std::string PermChooser::text(std::string_view key) const { return kmexternallink::localized(key); }

std::string PermChooser::noticeOf(std::int64_t maxPerm, bool isFile) const {
  return KMData::getAccessAuthorityNoticeString_isFile(ns::Value(maxPerm), isFile);
}

std::shared_ptr<SingleAlertViewCore> PermChooser::alerts() const { return SingleAlertView::sharedAlertView(); }

std::shared_ptr<NavigationBarCore> PermChooser::makeBar(double width) {
  navigationBar_ = KMNavigationBar::initWithWidth(width);
  return navigationBar_;
}

void PermChooser::handBack(std::int64_t perm) {
  // The weak delegate is locked for the call. If it is gone, the choice is dropped without a
  // message.
  if (auto delegate = delegate_.lock()) delegate->setPerm(ns::Value(perm));
}
