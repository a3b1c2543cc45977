#include "common/request/BaseRequestConverter.h"

// The assigned conversion is kept, not borrowed: one that nobody else holds
// would otherwise be gone before the first answer.
BaseRequestConverter::Conversion BaseRequestConverter::completion() const {
  std::lock_guard lock(mutex_);
  return completion_;
}

void BaseRequestConverter::setCompletion(Conversion completion) {
  std::lock_guard lock(mutex_);
  completion_ = std::move(completion);
}
