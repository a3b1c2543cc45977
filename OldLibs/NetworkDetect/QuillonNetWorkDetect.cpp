#include "OldLibs/NetworkDetect/QuillonNetWorkDetect.h"

#include "platform/foundation/Log.h"

std::shared_ptr<QuillonNetWorkDetect> QuillonNetWorkDetect::initWithBrenvikSarrowNetWorkHandler(Handler handler) {
  auto detector = std::make_shared<QuillonNetWorkDetect>();
  detector->setQuillonHandler(std::move(handler));
  return detector;
}

void QuillonNetWorkDetect::startNetworkDetect() {
  netWorkStatus_ = kPublicNetwork;
  statusHandle();
}

void QuillonNetWorkDetect::statusHandle() {
  ns::Log("给出结果");
  const std::uint64_t status = netWorkStatus_;
  if (quillonHandler_) quillonHandler_(status);
  previousStatusNetWorkStatus_ = status;
}
