// The platform log: one free-text call, no levels.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ns {

void Log(std::string_view text);
// Tests capture log lines; an empty sink restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace ns
