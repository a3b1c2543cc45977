// What the old transfer lists tell the hub after each row chosen or let go
// in multi-select mode: 0 the download list, 1 the upload list.
#pragma once

#include <cstdint>

class KMTransMultipleDelegate {
 public:
  virtual ~KMTransMultipleDelegate() = default;
  virtual void controlTransferViewControlIndex(std::int64_t index) = 0;
};
