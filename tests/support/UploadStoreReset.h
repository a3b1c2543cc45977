// What a launch finds of the manual upload in the store: nothing in memory.
#pragma once

#include "newgen/store/PXDData.h"

namespace corvane::test {

inline void resetUploadStoreState(PXDData& store) {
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
