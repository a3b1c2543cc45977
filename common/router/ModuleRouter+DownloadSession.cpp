/*
 * Passes a running download's progress and result to the "DocumentOpenModule" target. The Action_
 * methods hand the caller's params to performCommand unchanged, while the others build a
 * dictionary with fixed keys for perform.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

void ModuleRouter::Action_ProgressUpdated_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand("DocumentOpenModule", "ProgressUpdated_PXDPhoneNewDetailViewController", params);
}

void ModuleRouter::Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand("DocumentOpenModule", "DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController", params);
}

// The float is widened to double for the value; 0.5 stays exact, but 0.1f arrives as about
// 0.100000001, so the receiver should not compare for equality.
void ModuleRouter::PXDOpenFileWithOtherappView_SetOpenProgress(float openProgress) {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewSetOpenProgress",
          ns::Dictionary{{"openProgress", ns::Value(static_cast<double>(openProgress))}});
}

// Anything but a string, including no answer, becomes nullopt, so stringValue is only called on a
// string. An empty string is still returned as an id.
std::optional<std::string> ModuleRouter::PXDOpenFileWithOtherappView_PreviewItemDocID() {
  ns::Value docID = perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewPreviewItemDocID", {});
  if (!docID.isString()) return std::nullopt;
  return docID.stringValue();
}

// The managed object is first wrapped by routerRecordValue, then passed through
// routerArgumentOrNull, so the "docRelation" entry is written even when there is no record.
void ModuleRouter::PXDOpenFileWithOtherappView_DownloadDidFinishWithFile(
    const std::shared_ptr<cd::ManagedObject>& docRelation) {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewDownloadDidFinishWithFile",
          ns::Dictionary{{"docRelation", routerArgumentOrNull(routerRecordValue(docRelation))}});
}

void ModuleRouter::PXDOpenFileWithOtherappView_RemoveMyDefineView() {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewRemoveMyDefineView", {});
}

// The flag is read back through PXDOpenFileWithOtherappView_IsThirdAppOpen, which asks the same
// target.
void ModuleRouter::PXDOpenFileWithOtherappView_SetIsThirdAppOpen(bool isThirdAppOpen) {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewSetIsThirdAppOpen",
          ns::Dictionary{{"isThirdAppOpen", routerBoolean(isThirdAppOpen)}});
}
