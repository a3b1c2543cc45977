/*
 * Builds the metadata call, the reactions its check adds depending on the request's flag, and the
 * step that follows the check. flagMap and warnAfterCheck belong together: what the map silences
 * for the log lines and the multi-download, warnAfterCheck reports from the class the decision
 * raised. It must therefore run after the check, with the same request flag. Changing one side
 * alone would lose a message or show it twice.
 */
#include "common/request/ObjectInfoCalls.h"

#include "common/errors/ErrorTables.h"
#include "platform/foundation/Log.h"

namespace ObjectInfoCalls {

namespace {

using C = ErrorClass;

// Takes the row by value and limits that copy to requests carrying one of the flags.
ReactionRow onFlags(ReactionRow row, std::vector<std::string> flags) {
  row.when = ReactionCondition::requestFlagIn(std::move(flags));
  return row;
}

}  // namespace

FileServiceCall::Call metadata(const std::optional<std::string>& gns, std::uint64_t fileServicePort) {
  return {"/file", "metadata", fileServicePort, ns::Dictionary{{"docid", gns.value_or(kPlaceholderGNS)}}};
}

FlagMap flagMap() {
  FlagMap map;
  map.rows.push_back(ErrorTables::row({400004}, C::KMRequestJsonIncorrectException));
  map.rows.push_back(ErrorTables::row({404010}, C::KMRequestNotCompleteException));
  map.rows.push_back(ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException));
  auto& h = map.handlers;
  // Bound to one flag: for other requests this map adds no reaction to a connection failure.
  h.push_back(onFlags(ErrorTables::nothing(C::KMConnectionFailedException), {"InsertNewFile"}));
  // Silent towards the user here; warnAfterCheck writes the log line for this class and the next.
  h.push_back(ErrorTables::nothing(C::KMRequestJsonIncorrectException));
  h.push_back(ErrorTables::nothing(C::KMRequestNotCompleteException));
  // The multi-download warnings wait for the user outside the table.
  h.push_back(onFlags(ErrorTables::nothing(C::KMRequestFileNotExistException), {kMultiDownload}));
  h.push_back(onFlags(ErrorTables::nothing(C::KMRequestFileNotExistException), {"InsertNewFile"}));
  h.push_back(onFlags(ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("无法下载，该文件不存在")),
                      {"download"}));
  h.push_back(onFlags(ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("保存失败，文件已不存在")),
                      {"downloadForSaveImage"}));
  h.push_back(onFlags(
      ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("无法打开文件，该文件不存在")), {"open"}));
  // Carries no condition and stands after the flag-bound entries, covering requests with another
  // flag or none.
  h.push_back(ErrorTables::alert(C::KMRequestFileNotExistException));
  h.push_back(onFlags(ErrorTables::nothing(C::KMRequestNotHandleAuthorizationException), {kMultiDownload}));
  h.push_back(ErrorTables::alert(C::KMRequestNotHandleAuthorizationException));
  map.withoutHandlers = {C::KMRequestLoginInvalidAccountPasswordException,
                         C::KMRequestLoginNoticeChangeInvalidPasswordException,
                         C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                         C::KMRequestLoginNoticeChangeInitPasswordException};
  return map;
}

void warnAfterCheck(const ErrorDecision& decision, const std::optional<std::string>& requestFlag,
                    const std::optional<std::string>& fileName, const Warn& warn) {
  // Nothing was raised, so there is nothing to log or warn about; the dereferences below rely on
  // this.
  if (!decision.raised) return;
  switch (*decision.raised) {
    case C::KMRequestJsonIncorrectException:
      ns::Log("json格式错误");
      return;
    case C::KMRequestNotCompleteException:
      ns::Log("没有完整版本");
      return;
    default:
      break;
  }
  // An absent flag compares unequal too, so a request without one ends here.
  if (requestFlag != kMultiDownload) return;
  // warn must hold a function, as calling an empty std::function throws. It may keep the calling
  // thread until the user answers.
  if (*decision.raised == C::KMRequestFileNotExistException) {
    warn("无法下载\"%@\"文件，该文件已不存在", fileName, MultiDownloadWarning::fileNotExistSlots());
  } else if (*decision.raised == C::KMRequestNotHandleAuthorizationException) {
    warn("无法下载\"%@\"文件，您的访问权限不足", fileName, MultiDownloadWarning::notAuthorityHandleSlots());
  }
}

}  // namespace ObjectInfoCalls
