#include "common/sharing/ExternalLinkChange.h"

#include "common/transfer/TransferAnswers.h"

namespace ExternalLinkChange {

FileServiceCall::Call callOf(Operation op, const Values& values, std::uint64_t port) {
  ns::Dictionary body{{"docid", values.gns}};
  auto setNumber = [&body](const char* key, std::optional<std::int64_t> value) {
    if (value) body.set(key, static_cast<long long>(*value));
  };
  const char* method = "set";
  switch (op) {
    case Operation::SetPerm:
      method = "setperm";
      setNumber("perm", values.perm);
      break;
    case Operation::SetEndTime:
      method = "settime";
      setNumber("endtime", values.endTime);
      break;
    case Operation::Close:
      method = "close";
      break;
    case Operation::SetAll:
      body.set("open", values.isOpenPassword);
      setNumber("endtime", values.endTime);
      setNumber("perm", values.perm);
      setNumber("limittimes", values.limittimes);
      if (values.waterMarkDic) body.set("watermarkconfig", *values.waterMarkDic);
      break;
  }
  return {"/link", method, port, std::move(body)};
}

bool canSend(Operation op, const Values& values) {
  if (values.gns.empty()) return false;
  switch (op) {
    case Operation::SetPerm: return values.perm.has_value();
    case Operation::SetEndTime: return values.endTime.has_value();
    case Operation::Close: return true;
    case Operation::SetAll: return values.perm && values.endTime && values.limittimes;
  }
  return false;
}

std::string_view answerRowOf(Operation op) {
  switch (op) {
    case Operation::SetAll: return TransferAnswers::kLinkSet;
    case Operation::Close: return TransferAnswers::kLinkClose;
    case Operation::SetPerm:
    case Operation::SetEndTime: break;
  }
  return {};
}

}  // namespace ExternalLinkChange
