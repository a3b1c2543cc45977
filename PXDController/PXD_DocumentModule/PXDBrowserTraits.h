// The new generation's classes that the browser's shared hosts
// (common/browser/, common/chooser/) are carried out with.
#pragma once

#include <string>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

struct PXDBrowserTraits {
  using Store = PXDData;
  using RootListRequest = PXDListDocumentRootRequest;
  using RootListConverter = PXDListDocumentRootRequestConverter;
  using ListRequest = PXDListRequest;
  using ListConverter = PXDListRequestConverter;
  using CreateFolderRequest = PXDCreateFolderRequest;
  using Alerts = PXDSingleAlertView;
  using NavigationBar = PXDNavigationBar;
  using ToolBar = PXDCustomToolBar;
  // A re-listing tells the checks it is one.
  static std::string listingHandleType(bool isRefresh) { return isRefresh ? "isRefreshOpenCategory" : "OpenCategory"; }
  // The libraries' merge drops the old relations at the top.
  static bool rootMergeDeletesOld(bool isTopMostFloor) { return isTopMostFloor; }
};
