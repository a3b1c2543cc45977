// The old generation's part-upload request, in its least form: the store's
// live list (uploadRequestArr) holds these while a file's parts go out;
// each has the data task of the part in flight.
#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/foundation/URLSession.h"

class KMUploadRequest : public ns::Object {
 public:
  static std::shared_ptr<KMUploadRequest> init() { return std::make_shared<KMUploadRequest>(); }
  std::string className() const override { return "KMUploadRequest"; }

  const ns::URLSessionDataTaskPtr& taskPartUploadPut() const { return taskPartUploadPut_; }
  void setTaskPartUploadPut(ns::URLSessionDataTaskPtr task) { taskPartUploadPut_ = std::move(task); }

 private:
  ns::URLSessionDataTaskPtr taskPartUploadPut_;
};
