/*
 * Supplies a conversion that parses an answer body; it captures nothing, so it may outlive the
 * converter.
 */
#include "oldgen/requests/sharing/KMGetSharedLinkRequestConverter.h"

#include "common/request/AnswerReading.h"

KMBaseRequestConverter::Conversion KMGetSharedLinkRequestConverter::completion() const {
  return [](const std::optional<ns::Data>& data) { return RequestAnswer::parse(data); };
}
