// The module router's target "TagsModule": the document tags screen the
// browser pushes for its chosen entries. Registers itself with the router
// when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_TagsModule : public kit::RouterTarget {
 public:
  Target_TagsModule();
  std::string className() const override { return "Target_TagsModule"; }

  // "array": the entries (records, boxed); "dictionary": for one entry, its
  // attribute answer.
  ns::Value Action_PXDAddDocumentTagsViewController(const ns::Value& params);
  ns::Value Action_PXDAddDocumentTagsViewControllerType(const ns::Value& params);

  static void registerWithRouter();
};
