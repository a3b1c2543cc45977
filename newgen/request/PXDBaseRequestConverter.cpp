#include "newgen/request/PXDBaseRequestConverter.h"

// The assigned conversion is kept, not borrowed: one that nobody else holds
// would otherwise be gone before the first answer.
PXDBaseRequestConverter::Conversion PXDBaseRequestConverter::completion() const {
  std::lock_guard lock(mutex_);
  return completion_;
}

void PXDBaseRequestConverter::setCompletion(Conversion completion) {
  std::lock_guard lock(mutex_);
  completion_ = std::move(completion);
}
