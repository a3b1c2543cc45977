// One visitor entry of a document's internal link on the old screens: a user
// or a department with its allowed and denied bits, ownership, expiry and
// inheritance (common/sharing/InternalLinkRules.h). Two entries are the same
// only when they are the same object.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/InternalLinkRules.h"

class KMShareInternalLinkModel : public InternalLinkRules::VisitorFields {
 public:
  static std::shared_ptr<KMShareInternalLinkModel> linkModelWithDict(const ns::Dictionary& dict);
  explicit KMShareInternalLinkModel(const ns::Dictionary& dict) { initWithDict(dict); }
  void initWithDict(const ns::Dictionary& dict) { takeDictionary(dict); }
  // The fields a settings screen edits; the rest start unset.
  std::shared_ptr<KMShareInternalLinkModel> copyWithZone() const;
  std::shared_ptr<KMShareInternalLinkModel> copy() const { return copyWithZone(); }
  // The folded row height, for the signed-in user.
  float getModelHeight() const;
  // The link of the folder the entry inherits from, given the document's
  // link text; empty for an entry that is not inherited.
  std::string transferPathWithInternalPath(const std::string& linkText) const;
};
