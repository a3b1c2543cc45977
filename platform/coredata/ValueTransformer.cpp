#include "platform/coredata/ValueTransformer.h"

#include <map>
#include <mutex>

namespace cd {

namespace {
struct Registry {
  std::mutex m;
  std::map<std::string, std::shared_ptr<ValueTransformer>, std::less<>> byName;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void ValueTransformer::setValueTransformer_forName(std::shared_ptr<ValueTransformer> transformer, std::string name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.m);
  if (transformer)
    r.byName[std::move(name)] = std::move(transformer);
  else
    r.byName.erase(name);
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(std::string_view name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.m);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

}  // namespace cd
