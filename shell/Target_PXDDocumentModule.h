// The module router's target "PXDDocumentModule": the folder screen, its
// class, and the reload of a shown folder from the store; the search screen
// and its class. Registers itself
// with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDDocumentModule : public kit::RouterTarget {
 public:
  Target_PXDDocumentModule();
  std::string className() const override { return "Target_PXDDocumentModule"; }

  // A new folder screen from "DocRelation", "rootFolderType" (an integer),
  // "handleType" and "InternalFile" (missing or empty: none).
  ns::Value Action_PXDCategoryTableViewController(const ns::Value& params);
  ns::Value Action_PXDCategoryTableViewControllerType(const ns::Value& params);
  // A new search screen from "DocRelation" (the folder, or the null
  // placeholder) and "searchKey".
  ns::Value Action_PXDCategorySearchViewController(const ns::Value& params);
  ns::Value Action_PXDCategorySearchViewControllerType(const ns::Value& params);
  // The folder screen under "crl" reloads from the store; nothing without
  // one.
  ns::Value Action_ReloadDataWithOutNet_PXDCategoryTableViewController(const ns::Value& params);
  // Row updates from transfers: the folder screen under "crl" (nothing
  // without one) and the record under "DocRelation", "DocUpload",
  // "DocPhotoAutoUpload" or "DocDownload".
  ns::Value Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(const ns::Value& params);
  ns::Value Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(const ns::Value& params);
  ns::Value Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(const ns::Value& params);
  ns::Value Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(const ns::Value& params);

  static void registerWithRouter();
};
