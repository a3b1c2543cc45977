// One visitor entry of a document's internal link: a user or a department
// with its allowed and denied bits, ownership, expiry and inheritance. Two
// entries are the same only when they are the same object.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/InternalLinkRules.h"

class PXDShareInternalLinkModel : public InternalLinkRules::VisitorFields {
 public:
  static std::shared_ptr<PXDShareInternalLinkModel> linkModelWithDict(const ns::Dictionary& dict);
  explicit PXDShareInternalLinkModel(const ns::Dictionary& dict) { initWithDict(dict); }
  void initWithDict(const ns::Dictionary& dict) { takeDictionary(dict); }
  // The fields a settings screen edits; the rest start empty.
  std::shared_ptr<PXDShareInternalLinkModel> copyWithZone() const;
  // The folded row height, for the signed-in user.
  float getModelHeight() const;
  // The link of the folder the entry inherits from, given the document's
  // link text; empty for an entry that is not inherited.
  std::string transferPathWithInternalPath(const std::string& linkText) const;
};
