// One message of the message centre (common/metadata/MessageRecord.h).
#pragma once

#include <memory>

#include "common/metadata/MessageRecord.h"

class PXDMessageModel : public MessageRecord {
 public:
  static std::shared_ptr<PXDMessageModel> msgModelWithDict(const ns::Dictionary& dict) {
    auto model = std::make_shared<PXDMessageModel>();
    model->initWithDict(dict);
    return model;
  }
  std::string className() const override { return "PXDMessageModel"; }
};
