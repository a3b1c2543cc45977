// What both generations' visitor settings screens tell the internal-link
// screen that opened them: an entry was changed, or an entry left without
// any right is to be dropped (the listed entry itself, unchanged).
#pragma once

#include <functional>
#include <memory>

#include "common/sharing/InternalLinkRules.h"

class kmInternalLinkSetDelegate {
 public:
  virtual ~kmInternalLinkSetDelegate() = default;
  virtual void setNavBtn() {}
  virtual void deleteNoAuthorityModel(const std::shared_ptr<InternalLinkRules::VisitorFields>& model) { (void)model; }
};

// A settings screen's OK: an entry the edit leaves without any right is
// handed back to be dropped, any other takes the edit and is measured
// again; the screen closes, then the list's Save comes on.
template <class Entry>
void finishVisitorSettings(const std::shared_ptr<Entry>& listed, const Entry& edited,
                           const std::shared_ptr<kmInternalLinkSetDelegate>& delegate, const std::function<void()>& close) {
  if (InternalLinkRules::leavesNoRight(edited)) {
    if (delegate) delegate->deleteNoAuthorityModel(listed);
  } else {
    InternalLinkRules::writeBack(*listed, edited);
    listed->cellHeight = listed->getModelHeight();
  }
  close();
  if (delegate) delegate->setNavBtn();
}
