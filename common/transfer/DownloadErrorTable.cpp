#include "common/transfer/DownloadErrorTable.h"

#include <algorithm>

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Text.h"

namespace DownloadErrors {

namespace {

using DownloadErrorClass = ErrorClass;

constexpr const char* kWatermarkInProgressText = "正在制作水印，请稍后再试";

ErrcodeRow downloadRow(std::int64_t code, ErrorClass raised, TextSpec message, std::vector<std::string> followUps = {}) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(message));
  r.followUps = std::move(followUps);
  return r;
}

ErrorTable makeDownloadTable() {
  std::vector<std::int64_t> foreign;
  for (const ErrcodeRow& row : ErrorTables::base()->rows)
    for (std::int64_t code : row.codes)
      if (std::find(mappedCodes().begin(), mappedCodes().end(), code) == mappedCodes().end()) foreign.push_back(code);

  // Signed out first, the row still raises: the user is told why.
  ErrcodeRow expired = ErrorTables::row({401001}, DownloadErrorClass::KMRequestLoginInfoException,
                                        TextSpec::fixed("账户已失效或过期,请重新登录"));
  expired.before = SignOutKind::IPDisabled;

  std::vector<ErrcodeRow> rows = {
      expired,
      downloadRow(403002, DownloadErrorClass::KMRequestNotHandleAuthorizationException, TextSpec::serverMessage()),
      downloadRow(403070, DownloadErrorClass::KMRequestTransferFileLimitSizeException, TextSpec::serverMessage(),
                  {kDisplayRule, kFailRecord}),
      downloadRow(403153, DownloadErrorClass::KMRequestDownloadTimesOutThresholdValueException, TextSpec::serverMessage()),
      downloadRow(403170, DownloadErrorClass::KMRequestAddWatermarkFailureException, TextSpec::serverMessage(),
                  {kDisplayRule, kFailRecord}),
      downloadRow(403181, DownloadErrorClass::KMRequestTransferFileLimitFormatException, TextSpec::serverMessage(),
                  {kDisplayRule, kFailRecord}),
      downloadRow(403205, DownloadErrorClass::KMRequestStartScanningForVirusesException, TextSpec::fixed("正在扫描病毒，请稍后再试"),
                  {kFailRecord}),
      downloadRow(501002, DownloadErrorClass::KMConnectionFailedException, TextSpec::fixed("当前服务器不支持下载")),
      downloadRow(503005, DownloadErrorClass::KMRequestAddingDownloadWatermarkException, TextSpec::fixed(kWatermarkInProgressText),
                  {kDisplayRule, kPauseRecord}),
      downloadRow(503006, DownloadErrorClass::KMRequestStartMakeWatermarkException, TextSpec::fixed(kWatermarkInProgressText),
                  {kDisplayRule, kPauseRecord}),
  };
  std::vector<ReactionRow> reactions = {
      ErrorTables::notice(DownloadErrorClass::KMRequestNotHandleAuthorizationException, TextSpec::fixed("无法下载，您的访问权限不足")),
      ErrorTables::notice(DownloadErrorClass::KMRequestDownloadTimesOutThresholdValueException,
                          TextSpec::fixed("无法执行下载操作，您的下载次数超出限制")),
      ErrorTables::notice(DownloadErrorClass::KMRequestFileNotExistException, TextSpec::fixed("无法下载，该文件不存在")),
      ErrorTables::notice(DownloadErrorClass::KMRequestStartScanningForVirusesException),
      ErrorTables::nothing(DownloadErrorClass::KMRequestTransferFileLimitSizeException),
      ErrorTables::nothing(DownloadErrorClass::KMRequestAddWatermarkFailureException),
      ErrorTables::nothing(DownloadErrorClass::KMRequestTransferFileLimitFormatException),
      ErrorTables::nothing(DownloadErrorClass::KMRequestAddingDownloadWatermarkException),
      ErrorTables::nothing(DownloadErrorClass::KMRequestStartMakeWatermarkException),
      // The frozen classes have no handler of their own.
      ErrorTables::alert(DownloadErrorClass::KMRequestServerAccountHaveFrozenException, TextSpec::reason(), "未知错误"),
      ErrorTables::alert(DownloadErrorClass::KMRequestServerFileCreatorHaveFrozenException, TextSpec::reason(), "未知错误"),
  };
  return ErrorTables::base()->withoutCodes(foreign).withRows(rows).withReactions(reactions).named("download");
}

}  // namespace

const std::vector<std::int64_t>& mappedCodes() {
  static const std::vector<std::int64_t> codes{401001, 401004, 401009, 401010, 401011, 401031, 401033, 401036,
                                               401051, 403002, 403070, 403153, 403170, 403171, 403172, 403181,
                                               403205, 404006, 404027, 500001, 501002, 503005, 503006};
  return codes;
}

const std::vector<std::int64_t>& codesMarkingIPDisabled() {
  static const std::vector<std::int64_t> codes{401011, 401031, 404027};
  return codes;
}

std::shared_ptr<const ErrorTable> table() {
  static const auto downloadTable = std::make_shared<const ErrorTable>(makeDownloadTable());
  return downloadTable;
}

std::shared_ptr<const ErrorTable> oldGenerationTable() {
  static const auto oldTable =
      std::make_shared<const ErrorTable>(table()->withoutCodes({401004, 403205}).named("download (old generation)"));
  return oldTable;
}

std::optional<std::string> displayText(const DisplayInputs& in, DisplayPlace place, const Localizer& localize) {
  const bool opening = place != DisplayPlace::DownloadList;
  auto filled = [&](const char* format, std::vector<std::string> arguments) {
    return fillTextPlaceholders(localize(format), arguments);
  };
  switch (in.errcode) {
    case 403070: {
      const std::string limit = ns::formatByteCount(in.fileLimitSize);
      return opening ? filled("打开失败，文件\"%@\"已超出%@文件的大小限制", {in.docName, limit})
                     : filled("下载失败，文件\"%@\"已超出%@文件的大小限制", {in.docName, limit});
    }
    case 403170:
      if (place == DisplayPlace::OpenScreen) return localize("无法打开文件，水印制作失败");
      if (place == DisplayPlace::Overlay) return filled("无法打开文件\"%@\"，水印制作失败", {in.docName});
      return filled("无法下载文件\"%@\"，水印制作失败", {in.docName});
    case 403181:
      return opening ? filled("打开失败，文件\"%@\"格式已被禁止打开", {in.docName})
                     : filled("下载失败，文件\"%@\"格式已被禁止下载", {in.docName});
    case 503005:
    case 503006:
      return in.reason;
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> statusOfFollowUps(const std::vector<std::string>& followUps) {
  for (const std::string& f : followUps) {
    if (f == kFailRecord) return 6;
    if (f == kPauseRecord) return 2;
  }
  return std::nullopt;
}

std::optional<std::string> networkMessageKey(std::int64_t statusCode, const ns::ErrorPtr& error, int reachability,
                                             bool overlay, bool timeoutOverAnyConnection) {
  if (statusCode == 200 &&
      (!error || (error->domain() != ns::NSURLErrorDomain && error->domain() != ns::NSPOSIXErrorDomain)))
    return std::nullopt;
  if (reachability == 0) {
    if (!overlay) return std::nullopt;
    return ErrorMapping::transportMessageKey(0, error ? error->code() : 0, timeoutOverAnyConnection);
  }
  return ErrorMapping::transportMessageKey(reachability, error ? error->code() : 0, timeoutOverAnyConnection);
}

}  // namespace DownloadErrors
