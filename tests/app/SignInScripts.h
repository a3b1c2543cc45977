// Script lines that sign alice in on a fresh sandbox, for the suites that
// run the program.
#pragma once

namespace corvane::test {

// The new generation's sign-in screen, then the feature guide's five steps.
inline constexpr const char* kNewSignInScript =
    "idle\n"
    "type text:请输入账号 alice\n"
    "type text:请输入密码 alice-test-fixture-1\n"
    "tap 登录\n"
    "idle\n"
    "tap path:0/0/2\ntap path:0/0/2\ntap path:0/0/2\ntap path:0/0/2\ntap path:0/0/2\n";

// The old generation's sign-in screen.
inline constexpr const char* kOldSignInScript =
    "idle\n"
    "type text:请输入账号 alice\n"
    "type text:请输入密码 alice-test-fixture-1\n"
    "tap 登录\n"
    "idle\n";

}  // namespace corvane::test
