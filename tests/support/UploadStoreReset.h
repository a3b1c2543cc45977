// What a launch finds of the manual upload in a store of either
// generation: nothing in memory.
#pragma once

#include "common/store/StoreWorkingState.h"

namespace corvane::test {

inline void resetUploadStoreState(StoreWorkingState& store) {
  store.setCurrentDocUpload(nullptr);
  store.setPutDocUpload(nullptr);
  store.setCheckUploadTask(nullptr);
  store.setUploadRequestArr({});
  store.setUploadTimesInfoArr({});
  store.setPartsMessageDic(std::nullopt);
  store.setIndexUploadTimes(0);
  store.setIsUploadCancelled(false);
  store.setUploadProgress(0);
  store.setUploadedLength(0);
}

}  // namespace corvane::test
