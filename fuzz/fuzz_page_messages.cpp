// A page's messages as the binding carries them, under the page's key "k":
// what reads is one of the script's forms, a timer within its range and a
// body that JSON writes again; the lone surrogates of a text, once replaced,
// are gone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/JSON.h"
#include "platform/webkit/MessageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace d = wk::detail;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto fixed = d::withLoneSurrogatesReplaced(text))
    if (d::withLoneSurrogatesReplaced(*fixed)) std::abort();
  std::string why;
  auto message = d::readPageMessage(text, "k", &why);
  if (!message) {
    if (why.empty()) std::abort();
    return 0;
  }
  switch (message->kind) {
    case d::PageMessage::Kind::Timer:
      if (!(message->dueMs >= 0 && message->dueMs <= d::kMaxPageTimerMs)) std::abort();
      break;
    case d::PageMessage::Kind::Handler:
      if (!ns::JSONSerialization::dataWithJSONObject_options_error(message->body, ns::JSONWritingFragmentsAllowed))
        std::abort();
      break;
    case d::PageMessage::Kind::Changed:
    case d::PageMessage::Kind::Connection: break;
  }
  return 0;
}
