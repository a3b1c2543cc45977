// The new generation's store, alerts and delete request under the one-entry
// delete of a list of hits (common/browser/OneEntryDeleteHost.h).
#pragma once

#include <memory>
#include <optional>

#include "common/browser/OneEntryDeleteHost.h"

class DocRelation;

class PXDOneEntryDeleteHost : public browser::OneEntryDeleteHost {
 public:
  // Starts the chain for the entry (main queue).
  static void deleteEntry(const std::shared_ptr<DocRelation>& entry, Deleted deleted);

  using browser::OneEntryDeleteHost::OneEntryDeleteHost;

  std::string localized(const std::string& key) const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  std::shared_ptr<cd::ManagedObjectContext> treeContext() const override;
  std::optional<bool> folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) override;
  void sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) override;
};
