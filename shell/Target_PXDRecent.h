// The module router's target "PXDRecent": the frequently-used tab, its
// recent-files page and that page's reload, the favourites page, its reload
// and the end of its thumbnail step. Registers itself with the
// router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDRecent : public kit::RouterTarget {
 public:
  Target_PXDRecent();
  std::string className() const override { return "Target_PXDRecent"; }

  // A new frequently-used tab.
  ns::Value Action_PXDUpdatesVC(const ns::Value& params);
  // A new recent-files page.
  ns::Value Action_PXDRecentFilesVC(const ns::Value& params);
  // The recent-files page under "viewController" reloads; nothing when it is
  // missing, the null placeholder or another screen.
  ns::Value Action_PXDRecentFilesReloadWhenViewAppear(const ns::Value& params);

  // A new favourites page.
  ns::Value Action_PXDFavoriteVC(const ns::Value& params);
  // The favourites page under "viewController" reloads; nothing when it is
  // missing, the null placeholder or another screen.
  ns::Value Action_PXDFavoriteLocalRefreshFile(const ns::Value& params);
  // A new favourites page ends the thumbnail step of "docRelation" (the
  // null placeholder: none) and starts the next.
  ns::Value Action_PXDFavoriteShowThumbnailAndStartNext(const ns::Value& params);

  static void registerWithRouter();
};
