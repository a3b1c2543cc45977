/*
 * Hands the record to be previewed to the "DocumentOpenModule" target, wrapped as a router value
 * or as null when there is none.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

void ModuleRouter::PXDOpenFileWithOtherappView_SetPreviewItem(const std::shared_ptr<cd::ManagedObject>& docRelation) {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewSetPreviewItem",
          ns::Dictionary{{"previewItem", routerArgumentOrNull(routerRecordValue(docRelation))}});
}
