#include "common/transfer/DownloadLists.h"

#include <optional>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/foundation/Log.h"

namespace DownloadLists {

namespace {

std::optional<cd::FetchRequest> templateNamed(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                              std::string_view name) {
  auto model = context->managedObjectModel();
  return model ? model->fetchRequestTemplateForName(name) : std::nullopt;
}

Records recordsOf(const std::vector<std::shared_ptr<cd::ManagedObject>>& rows) {
  Records records;
  records.reserve(rows.size());
  for (const auto& row : rows)
    if (auto record = std::dynamic_pointer_cast<DocDownload>(row)) records.push_back(std::move(record));
  return records;
}

}  // namespace

std::shared_ptr<DocDownload> firstOf(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                     std::string_view templateName, Order order,
                                     const std::vector<std::int64_t>& states) {
  std::shared_ptr<DocDownload> found;
  if (!context) return found;
  context->performBlockAndWait([&] {
    auto request = templateNamed(context, templateName);
    if (!request) return;
    if (!states.empty()) {
      ns::Array values;
      for (std::int64_t state : states) values.push_back(ns::Value(state));
      const cd::Predicate inStates = cd::Expression::keyPath("status").in(values);
      request->setPredicate(request->predicate() ? *request->predicate() && inStates : inStates);
    }
    const cd::SortDescriptor byDate("downloadDate", true);
    const cd::SortDescriptor byHandle("handleType", false);
    auto first = [&](std::optional<cd::Predicate> also, std::vector<cd::SortDescriptor> sorts) {
      cd::FetchRequest one = *request;
      if (also) one.setPredicate(one.predicate() ? *one.predicate() && *also : *also);
      one.setSortDescriptors(std::move(sorts));
      one.setFetchLimit(1);
      ns::ErrorPtr error;
      auto rows = recordsOf(context->executeFetchRequest_error(one, &error));
      if (error) ns::Log("Fetch " + std::string(templateName) + " failed: " + error->localizedDescription());
      return rows.empty() ? nullptr : rows.front();
    };
    if (order == Order::OldestFirst) {
      found = first(std::nullopt, {byDate});
      return;
    }
    // A record without a handle type counts as type 0, which the store's
    // order would put after every type: the groups are asked one by one.
    const auto handle = cd::Expression::keyPath("handleType");
    found = first(handle > ns::Value(0), {byHandle, byDate});
    if (!found) found = first(handle == ns::Value() || handle == ns::Value(0), {byDate});
    if (!found) found = first(handle < ns::Value(0), {byHandle, byDate});
  });
  return found;
}

}  // namespace DownloadLists
