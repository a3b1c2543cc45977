// The frame every sharing request class is built on: the table-checked
// frame, whose beforeSend registers the request as live (once more on every
// call), with the permission resource that depends on the server's version.
// A class says only where its call goes, what it carries and what its check
// adds.
#pragma once

#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDSharingRequest : public PXDTableCheckedRequest {
 public:
  // The POST of beforeSend's URL and body; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }

  // The first server version with the permission resource "/perm2".
  static constexpr const char* kPerm2Version = "6.0.5-20190215-2625";

  // "/perm2" on servers from kPerm2Version on (a version that agrees with it
  // as far as the shorter goes counts), "/perm1" on older ones and when the
  // store knows no version; asked anew each time.
  static std::string permissionResource();
};
