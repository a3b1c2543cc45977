// The module router's target "CommentModule": an entry's comment screen.
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_CommentModule : public kit::RouterTarget {
 public:
  Target_CommentModule();
  std::string className() const override { return "Target_CommentModule"; }

  // "name": the document's name; "gns": its id.
  ns::Value Action_PXDCommentViewController(const ns::Value& params);

  static void registerWithRouter();
};
