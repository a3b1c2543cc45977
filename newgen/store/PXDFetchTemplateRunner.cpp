#include "newgen/store/PXDFetchTemplateRunner.h"

#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/foundation/Log.h"

PXDFetchTemplateRunner::Records PXDFetchTemplateRunner::runTemplate(
    const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name,
    const std::optional<ns::Dictionary>& variables) {
  Records records;
  if (!context) return records;
  auto model = context->managedObjectModel();
  if (!model) return records;
  std::optional<cd::FetchRequest> request;
  ns::ErrorPtr error;
  if (variables) {
    request = model->fetchRequestFromTemplateWithName_substitutionVariables(name, *variables, &error);
  } else {
    request = model->fetchRequestTemplateForName(name);
  }
  if (request) {
    context->performBlockAndWait([&] { records = context->executeFetchRequest_error(*request, &error); });
  }
  if (error) ns::Log("Fetch " + std::string(name) + " failed: " + error->localizedDescription());
  return records;
}

PXDFetchTemplateRunner::Records PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(
    PXDCoreDataOperator& op, std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return runTemplate(op.managedObjectContext(), name, variables);
}

PXDFetchTemplateRunner::Records PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(
    PXDCoreDataOperator& op, std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return runTemplate(op.universalManagedObjectContext(), name, variables);
}
