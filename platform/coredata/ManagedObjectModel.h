// A model described in code: its entities and its named fetch templates.
//
// A model is built, then handed to a coordinator, which checks it and freezes
// it: from then on it is shared read-only between threads, and changing it
// throws std::logic_error.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace cd {

class ManagedObjectModel {
 public:
  ManagedObjectModel() = default;
  ManagedObjectModel(const ManagedObjectModel&) = delete;
  ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

  EntityDescription& addEntity(std::string name);
  const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return entities_; }
  const EntityDescription* entityNamed(std::string_view name) const;

  // Named fetch requests whose predicates may hold variables ($NAME).
  void setFetchRequestTemplate_forName(FetchRequest request, std::string name);
  // The template as stored (variables not substituted); nothing when unknown.
  std::optional<FetchRequest> fetchRequestTemplateForName(std::string_view name) const;
  // The template with its variables replaced by the values given. Nothing (and
  // an error) when the name is unknown or a variable has no value.
  std::optional<FetchRequest> fetchRequestFromTemplateWithName_substitutionVariables(
      std::string_view name, const ns::Dictionary& variables, ns::ErrorPtr* error = nullptr) const;
  std::vector<std::string> fetchRequestTemplateNames() const;

  // Checks names, destinations, inverses and templates, resolves the links
  // between the descriptions and freezes the model. Answers false (with the
  // reason) when the model cannot be used; calling it again answers the same.
  bool finalize(ns::ErrorPtr* error = nullptr);
  bool isFinalized() const { return finalized_; }

 private:
  void checkMutable() const;
  std::vector<std::unique_ptr<EntityDescription>> entities_;
  std::map<std::string, FetchRequest, std::less<>> templates_;
  bool finalized_ = false;
  ns::ErrorPtr finalizeError_;
};

}  // namespace cd
