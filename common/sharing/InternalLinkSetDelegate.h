// What both generations' visitor settings screens tell the internal-link
// screen that opened them: an entry was changed, or an entry left without
// any right is to be dropped (the listed entry itself, unchanged).
#pragma once

#include <memory>

#include "common/sharing/InternalLinkRules.h"

class kmInternalLinkSetDelegate {
 public:
  virtual ~kmInternalLinkSetDelegate() = default;
  virtual void setNavBtn() {}
  virtual void deleteNoAuthorityModel(const std::shared_ptr<InternalLinkRules::VisitorFields>& model) { (void)model; }
};
