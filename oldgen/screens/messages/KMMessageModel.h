// One message of the old message centre (common/metadata/MessageRecord.h).
#pragma once

#include <memory>

#include "common/metadata/MessageRecord.h"

class KMMessageModel : public MessageRecord {
 public:
  static std::shared_ptr<KMMessageModel> msgModelWithDict(const ns::Dictionary& dict) {
    auto model = std::make_shared<KMMessageModel>();
    model->initWithDict(dict);
    return model;
  }
  std::string className() const override { return "KMMessageModel"; }
};
