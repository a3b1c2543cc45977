// What the recording performer writes for the checks' alerts and notices.
#pragma once

#include <string>

inline const std::string kServerText = "服务器的原话";

inline std::string alert(const std::string& message) { return "alert:提示|" + message + "|好"; }
inline std::string notice(const std::string& text) { return "notice:" + text + "|哭脸"; }
