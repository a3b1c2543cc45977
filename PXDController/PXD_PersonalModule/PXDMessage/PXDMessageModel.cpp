#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageModel.h"

#include "common/metadata/MessageRules.h"

std::shared_ptr<PXDMessageModel> PXDMessageModel::msgModelWithDict(const ns::Dictionary& dict) {
  auto model = std::make_shared<PXDMessageModel>();
  model->initWithDict(dict);
  return model;
}

void PXDMessageModel::initWithDict(const ns::Dictionary& dict) {
  accessorName = dict.get("accessorname");
  accessorType = dict.get("accessortype");
  csf = dict.get("csf");
  msgID = dict.get("id");
  isdir = dict.get("isdir");
  isread = dict.get("isread");
  allowValue = dict.get("allowvalue");
  denyValue = dict.get("denyvalue");
  sender = dict.get("sender");
  type = dict.get("type");
  url = dict.get("url");
  time = dict.get("time");
  end = dict.get("end");
  setCachePath("");
  setCacheStatus(0);
  duedate = dict.get("duedate");
  duecontent = dict.get("remindcontent");
  getDuedays();
  nums = type;
}

std::string PXDMessageModel::cachePath() const {
  std::lock_guard lock(cacheMutex_);
  return cachePath_;
}

void PXDMessageModel::setCachePath(std::string path) {
  std::lock_guard lock(cacheMutex_);
  cachePath_ = std::move(path);
}

std::int64_t PXDMessageModel::cacheStatus() const {
  std::lock_guard lock(cacheMutex_);
  return cacheStatus_;
}

void PXDMessageModel::setCacheStatus(std::int64_t status) {
  std::lock_guard lock(cacheMutex_);
  cacheStatus_ = status;
}

std::int64_t PXDMessageModel::getDuedays() {
  const std::int64_t days = messagerules::dueDays(duedate, time);
  duedays = ns::Value(static_cast<long long>(days));
  return days;
}

float PXDMessageModel::getModelHeight() const {
  return static_cast<float>(messagerules::recordHeight(type, allowValue, denyValue));
}

bool PXDMessageModel::isUnread() const { return !isread.isNilOrNull() && isread.integerValue() == 0; }
