/*
 * Runs a named fetch template through TreeFetch and returns the records found. The two operator
 * entry points differ only in the context they take, managedObjectContext or
 * universalManagedObjectContext; both end in runTemplate, which can also be called directly with
 * another context.
 */
#include "newgen/store/PXDFetchTemplateRunner.h"

#include "common/store/TreeFetch.h"
#include "newgen/store/PXDCoreDataOperator.h"

PXDFetchTemplateRunner::Records PXDFetchTemplateRunner::runTemplate(
    const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name,
    const std::optional<ns::Dictionary>& variables) {
  return TreeFetch::runTemplate(context, name, variables);
}

PXDFetchTemplateRunner::Records PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(
    PXDCoreDataOperator& op, std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return runTemplate(op.managedObjectContext(), name, variables);
}

PXDFetchTemplateRunner::Records PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(
    PXDCoreDataOperator& op, std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return runTemplate(op.universalManagedObjectContext(), name, variables);
}
