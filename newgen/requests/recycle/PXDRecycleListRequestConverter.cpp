/*
 * Leaves the entries to PXDListRequestConverter and reads the same answer again for the server's
 * time. Converting therefore also changes the shared store, before the entries are returned.
 */
#include "newgen/requests/recycle/PXDRecycleListRequestConverter.h"

#include "common/request/AnswerReading.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDData.h"

PXDBaseRequestConverter::Conversion PXDRecycleListRequestConverter::completion() const {
  return &PXDRecycleListRequestConverter::convert;
}

std::optional<ns::Value> PXDRecycleListRequestConverter::convert(const std::optional<ns::Data>& data) {
  std::optional<ns::Value> entries = PXDListRequestConverter::convert(data);
  if (auto answer = RequestAnswer::dictionary(data)) {
    const ns::Value& serverTime = answer->get("servertime");
    // An answer without a numeric time leaves the stored one untouched.
    if (serverTime.isNumber()) PXDData::sharedInstance()->setServerCurrentTime(serverTime);
  }
  return entries;
}
