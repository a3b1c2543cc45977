/*
 * Creates upload requests and guards the three fields that the driver and a stop may touch from
 * different threads. Getters return copies taken under one mutex, so no caller holds the lock
 * while using a value.
 */
#include "newgen/transfer/PXDUploadRequest.h"

PXDUploadRequest::PXDUploadRequest() = default;
PXDUploadRequest::~PXDUploadRequest() = default;

std::shared_ptr<PXDUploadRequest> PXDUploadRequest::init() { return std::make_shared<PXDUploadRequest>(); }

std::shared_ptr<PXDUploadRequest> PXDUploadRequest::initWithBody(std::optional<ns::Data> body) {
  auto request = init();
  request->setDataBody(std::move(body));
  return request;
}

kit::ClassTokenPtr PXDUploadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDUploadRequest>("PXDUploadRequest");
  return token;
}

// Works only on objects owned by a shared_ptr, which both factories ensure; in the constructor
// shared_from_this would throw.
std::shared_ptr<PXDUploadRequest> PXDUploadRequest::selfPtr() {
  return std::static_pointer_cast<PXDUploadRequest>(shared_from_this());
}

std::optional<ns::Data> PXDUploadRequest::dataBody() const {
  std::lock_guard lock(uploadMutex_);
  return dataBody_;
}

void PXDUploadRequest::setDataBody(std::optional<ns::Data> body) {
  std::lock_guard lock(uploadMutex_);
  dataBody_ = std::move(body);
}

ns::URLSessionTaskPtr PXDUploadRequest::taskPartUploadPut() const {
  std::lock_guard lock(uploadMutex_);
  return taskPartUploadPut_;
}

void PXDUploadRequest::setTaskPartUploadPut(ns::URLSessionTaskPtr task) {
  std::lock_guard lock(uploadMutex_);
  taskPartUploadPut_ = std::move(task);
}

std::weak_ptr<PXDFileObjectUploaderDelegate> PXDUploadRequest::uploadDelegate() const {
  std::lock_guard lock(uploadMutex_);
  return uploadDelegate_;
}

void PXDUploadRequest::setUploadDelegate(std::weak_ptr<PXDFileObjectUploaderDelegate> delegate) {
  std::lock_guard lock(uploadMutex_);
  uploadDelegate_ = std::move(delegate);
}

void PXDUploadRequest::cancelTaskPartUploadPut() {
  // The getter has released the mutex before cancel runs, so a cancellation that leads back to a
  // setter here cannot deadlock on the non-recursive lock.
  if (auto task = taskPartUploadPut()) task->cancel();
}
