// The old generation's classes that the browser's shared hosts
// (common/browser/, common/chooser/) are carried out with.
#pragma once

#include <string>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/request/KMListRequestConverter.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequestConverter.h"
#include "oldgen/requests/entries/KMListRequest.h"
#include "oldgen/store/KMData.h"

struct KMBrowserTraits {
  using Store = KMData;
  using RootListRequest = KMListDocumentRootRequest;
  using RootListConverter = KMListDocumentRootRequestConverter;
  using ListRequest = KMListRequest;
  using ListConverter = KMListRequestConverter;
  using CreateFolderRequest = KMCreateFolderRequest;
  using Alerts = SingleAlertView;
  using NavigationBar = KMNavigationBar;
  using ToolBar = KMCustomToolBar;
  // A re-listing is sent as any listing.
  static std::string listingHandleType(bool) { return "OpenCategory"; }
  // The libraries' merge drops the old relations below the top only.
  static bool rootMergeDeletesOld(bool isTopMostFloor) { return !isTopMostFloor; }
};
