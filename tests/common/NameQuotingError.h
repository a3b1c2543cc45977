// An answer whose error row quotes the request's "name", in an alert or in a
// passing notice, with the table that holds the row.
#pragma once

#include <memory>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/errors/ErrorTables.h"

namespace nametest {

struct NameQuotingError {
  std::shared_ptr<const ErrorTable> table;
  ErrorAnswer answer;
};

// The flag picks the exception class and the reaction together. Row and reaction must share that
// class, since it is what ties the error code to the alert or the notice.
inline NameQuotingError nameQuotingError(const std::string& name, bool notice) {
  const ErrorClass raised =
      notice ? ErrorClass::KMRequestIsLockedException : ErrorClass::KMRequestUserNotCompletedRealNameException;
  // The key listed here fills the placeholder and has to match the one in the answer's arguments
  // below.
  ErrcodeRow row = ErrorTables::row({403031}, raised, TextSpec::fixed("无法删除文件\"%@\"，您的访问权限不足", {"name"}));
  NameQuotingError out;
  out.table = std::make_shared<const ErrorTable>(ErrorTables::base()
                                                     ->withRows({row})
                                                     .withOtherCodes(ErrorTables::row({}, ErrorClass::KMRequestOtherException))
                                                     .withReactions({notice ? ErrorTables::notice(raised) : ErrorTables::alert(raised)})
                                                     .named("names"));
  // The code must equal the row's for the row to be found. The status stays 200, so the error is
  // carried by the body alone.
  const std::string body = R"({"errcode":403031,"errmsg":"server"})";
  out.answer.data = ns::Data(body.begin(), body.end());
  out.answer.statusCode = 200;
  out.answer.reachability = 2;
  out.answer.arguments = ns::Dictionary{{"name", name}};
  return out;
}

}  // namespace nametest
