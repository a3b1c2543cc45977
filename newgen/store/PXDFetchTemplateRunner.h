// The two runners of named fetch templates: the data store's
// getFetchResultWithFetchName:withFetchVariables: (document tree) and
// getUnivsersalFetchResultWithFetchName:withFetchVariables: (servers and
// accounts) run here on the main context of the operator's store.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/coredata/ManagedObject.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Value.h"

class PXDCoreDataOperator;

class PXDFetchTemplateRunner {
 public:
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;

  // With variables the template is filled with them, without it is used as it
  // is. An unknown template, a variable left unset or a store that is not
  // open give an empty list.
  static Records getFetchResultWithFetchName_withFetchVariables(PXDCoreDataOperator& op, std::string_view name,
                                                                const std::optional<ns::Dictionary>& variables);
  static Records getUnivsersalFetchResultWithFetchName_withFetchVariables(
      PXDCoreDataOperator& op, std::string_view name, const std::optional<ns::Dictionary>& variables);

  // The same on any context (inside its perform-and-wait).
  static Records runTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name,
                             const std::optional<ns::Dictionary>& variables);
};
