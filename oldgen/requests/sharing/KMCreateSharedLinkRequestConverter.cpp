#include "oldgen/requests/sharing/KMCreateSharedLinkRequestConverter.h"

#include "common/helpers/PackageConfig.h"
#include "common/errors/TextPlaceholders.h"
#include "common/request/AnswerReading.h"
#include "oldgen/store/KMData.h"

namespace {

std::optional<ns::Value> withLinkAddress(const std::optional<ns::Data>& data) {
  std::optional<ns::Value> parsed = RequestAnswer::parse(data);
  if (!parsed || !parsed->isDictionary()) return parsed;
  ns::Dictionary answer = parsed->dictionary();
  const ns::Value& link = answer.get("link");
  if (!link.isString() || link.string().empty()) return parsed;
  auto store = KMData::sharedInstance();
  answer.set("link", fillTextPlaceholders("http%@://%@:%ld/link/%@",
                                          {store->sUseHttps() ? "s" : "", store->sIpAddress().value_or(""),
                                           std::to_string(packageConfiguredPort("sharedLink")), link.string()}));
  return ns::Value(std::move(answer));
}

}  // namespace

KMBaseRequestConverter::Conversion KMCreateSharedLinkRequestConverter::completion() const { return &withLinkAddress; }
