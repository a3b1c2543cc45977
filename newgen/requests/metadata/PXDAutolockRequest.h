// The frame of the lock requests: one document id, sent as "docid" to a
// method of "/autolock" on the KORP port. Each class names its method, and
// its own accessors of the id (docID or gns) stand over the frame's.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDAutolockRequest : public PXDBaseRequest {
 public:
  explicit PXDAutolockRequest(std::string docid) : docid_(std::move(docid)) {}

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();

 protected:
  virtual std::string lockMethod() const = 0;
  // {"docid"} and what a class adds.
  virtual ns::Dictionary body() const { return ns::Dictionary{{"docid", docid()}}; }
  std::string docid() const;
  void setDocid(std::string docid);

 private:
  mutable std::mutex docidMutex_;
  std::string docid_;
};
