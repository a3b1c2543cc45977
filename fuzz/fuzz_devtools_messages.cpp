// The browser's DevTools messages: the stream cut at each NUL (in pieces
// whose size the input's first byte picks, under a small limit), each message
// read, its params and result checked as every event and command the driver
// reads, and its fields read as the driver reads them. A message that reads
// must read again once written out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/webkit/MessageReader.h"

namespace {

using json = nlohmann::json;
namespace d = wk::detail;

constexpr const char* kMethods[] = {
    "Fetch.requestPaused", "Page.frameNavigated", "Page.navigatedWithinDocument", "Page.frameDetached",
    "Page.javascriptDialogOpening", "Runtime.executionContextCreated", "Runtime.executionContextDestroyed",
    "Runtime.bindingCalled", "Network.requestWillBeSent", "Network.loadingFinished", "Target.createTarget",
    "Target.attachToTarget", "Page.addScriptToEvaluateOnNewDocument", "Page.navigate", "Page.captureScreenshot",
    "Runtime.evaluate"};

void readFields(const json& object, int depth = 0) {
  if (object.empty() || depth > 32) return;
  for (const char* key : {"frameId", "url", "requestId", "type", "message", "id", "executionContextId", "isDefault",
                          "frame", "context", "auxData", "request", "result", "exceptionDetails"}) {
    d::textField(object, key);
    d::integerField(object, key);
    d::boolField(object, key);
    readFields(d::objectField(object, key), depth + 1);
  }
}

void readOne(std::string_view text) {
  json message;
  std::string why;
  bool repaired = false;
  if (!d::readProtocolMessage(text, message, &why, &repaired)) {
    if (why.empty()) std::abort();
    return;
  }
  const json& params = d::objectField(message, "params");
  const json& result = d::objectField(message, "result");
  for (const char* method : kMethods) {
    d::checkEventParams(method, params, &why);
    d::checkResult(method, result, &why);
  }
  readFields(params);
  readFields(result);
  d::valueOfProtocolValue(message);
  d::readPageMessage(d::textField(params, "payload"), "k", &why);
  json again;
  if (!d::readProtocolMessage(message.dump(), again, &why)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t piece = size ? data[0] % 64 + 1 : 1;
  d::ProtocolStream stream(4096);
  for (std::size_t at = 0; at < input.size(); at += piece) {
    stream.append(input.substr(at, piece));
    while (auto message = stream.next()) readOne(*message);
    if (stream.overflowed()) stream = d::ProtocolStream(4096);
  }
  return 0;
}
