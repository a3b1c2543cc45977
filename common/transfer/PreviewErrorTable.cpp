/*
 * Builds the two error tables for a failed large rendition, one for each generation, by laying
 * rows and reactions over a shared base. A row turns a server code into an error class with a text
 * and perhaps follow-ups; a reaction, found by class, decides whether the user is told. The
 * follow-ups are plain words that statusOfFollowUps turns into a status for the preview record.
 * Each table is built on first use and then shared unchanged.
 */
#include "common/transfer/PreviewErrorTable.h"

#include "common/errors/ErrorTables.h"

namespace PreviewErrors {

namespace {

using PC = ErrorClass;

// Makes a row for a single code. Without follow-ups the row asks for no change of the record's
// status.
ErrcodeRow previewRow(std::int64_t code, ErrorClass raised, TextSpec message, std::vector<std::string> followUps = {}) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(message));
  r.followUps = std::move(followUps);
  return r;
}

// Rows and reactions work as a pair. For example, 403027 raises
// KMRequestServerFormatErrorException, whose reaction is nothing, so no notice appears, while its
// follow-up kNoRendition stands for status 5. A class raised by a new row needs a reaction here
// too, or it falls to otherException and is told as a notice.
ErrorTable makePreviewTable() {
  std::vector<ErrcodeRow> rows = {
      previewRow(403002, PC::KMRequestNotHandleAuthorizationException, TextSpec::serverMessage()),
      previewRow(403023, PC::KMRequestFilePreviewTooBigFailException, TextSpec::serverMessage()),
      previewRow(403027, PC::KMRequestServerFormatErrorException, TextSpec::serverMessage(), {kNoRendition}),
      previewRow(403170, PC::KMRequestAddWatermarkFailureException,
                 TextSpec::fixed("无法预览文件\"%@\"，水印制作失败", {kDocNameArgument})),
      previewRow(403205, PC::KMRequestStartScanningForVirusesException, TextSpec::fixed("正在扫描病毒，请稍后再试")),
      previewRow(404006, PC::KMRequestFileNotExistException, TextSpec::serverMessage(), {kDocumentGone}),
      previewRow(503005, PC::KMRequestAddingDownloadWatermarkException, TextSpec::fixed("正在制作水印，请稍后再试")),
  };
  std::vector<ReactionRow> reactions = {
      ErrorTables::nothing(PC::KMRequestNotHandleAuthorizationException),
      ErrorTables::nothing(PC::KMRequestFilePreviewTooBigFailException),
      ErrorTables::nothing(PC::KMRequestServerFormatErrorException),
      ErrorTables::nothing(PC::KMRequestFileNotExistException),
      ErrorTables::notice(PC::KMRequestAddWatermarkFailureException),
      ErrorTables::notice(PC::KMRequestServerAccountHaveFrozenException),
      ErrorTables::notice(PC::KMRequestStartScanningForVirusesException),
      ErrorTables::notice(PC::KMRequestAddingDownloadWatermarkException),
      ErrorTables::notice(PC::KMRequestOtherException),
  };
  // The password codes and the changed network have no row here: they take
  // the default, the server's text as a notice.
  ErrorTable t = ErrorTables::base()
                     ->withoutCodes({401012, 401013, 401017, 401036})
                     .withRows(rows)
                     .withReactions(reactions)
                     .withOtherCodes(ErrorTables::row({}, PC::KMRequestOtherException))
                     .withOtherException(ErrorTables::notice(PC::KMRequestOtherException))
                     .named("preview");
  // Every class without a handler of its own (the frozen creator) is told
  // by its reason.
  t.otherException.caught.reset();
  t.timeoutOverAnyConnection = true;
  // The request leaves the live list itself, before its check.
  t.removesRequestFromLiveList = false;
  return t;
}

// Differs from the newer table in more than its base: 403002 and 403205 get no row here, and only
// 401036 is taken out, so the base's handling of 401012, 401013 and 401017 stays.
ErrorTable makeOldPreviewTable() {
  std::vector<ErrcodeRow> rows = {
      previewRow(403023, PC::KMRequestFilePreviewTooBigFailException, TextSpec::serverMessage()),
      previewRow(403027, PC::KMRequestServerFormatErrorException, TextSpec::serverMessage(), {kNoRendition}),
      previewRow(403170, PC::KMRequestAddWatermarkFailureException,
                 TextSpec::fixed("无法预览文件\"%@\"，水印制作失败", {kDocNameArgument})),
      previewRow(404006, PC::KMRequestFileNotExistException, TextSpec::serverMessage(), {kDocumentGone}),
      previewRow(503005, PC::KMRequestAddingDownloadWatermarkException, TextSpec::fixed("正在制作水印，请稍后再试")),
  };
  // The three quiet classes are those whose rows carry the server's own message; the two watermark
  // classes, with fixed texts, are told as notices.
  std::vector<ReactionRow> reactions = {
      ErrorTables::nothing(PC::KMRequestFilePreviewTooBigFailException),
      ErrorTables::nothing(PC::KMRequestServerFormatErrorException),
      ErrorTables::nothing(PC::KMRequestFileNotExistException),
      ErrorTables::notice(PC::KMRequestAddWatermarkFailureException),
      ErrorTables::notice(PC::KMRequestAddingDownloadWatermarkException),
  };
  // The changed network has no row in the old generation: the server's text.
  ErrorTable t = ErrorTables::oldSynchronous()
                     ->withoutCodes({401036})
                     .withRows(rows)
                     .withReactions(reactions)
                     .withOtherException(ErrorTables::notice(PC::KMRequestOtherException))
                     .named("preview (old generation)");
  // The frozen classes and whatever else has no handler are told by their
  // reason.
  t.otherException.caught.reset();
  // previewDidEnd calls leaveLiveRequests before it has the failure mapped, so the removal is not
  // left to the table.
  t.removesRequestFromLiveList = false;
  return t;
}

}  // namespace

// The local static is initialised once, even when threads make the first call together, and later
// calls return the same table.
std::shared_ptr<const ErrorTable> oldGenerationTable() {
  static const auto oldTable = std::make_shared<const ErrorTable>(makeOldPreviewTable());
  return oldTable;
}

std::shared_ptr<const ErrorTable> table() {
  static const auto previewTable = std::make_shared<const ErrorTable>(makePreviewTable());
  return previewTable;
}

// The first known word decides and unknown ones are passed over: {kNoRendition} gives 5, an empty
// list gives nothing. previewDidEnd marks the record 3 before the failure is mapped, so a 4 or 5
// set during the mapping replaces the 3; in the opposite order the 3 would wipe it out.
std::optional<std::int64_t> statusOfFollowUps(const std::vector<std::string>& followUps) {
  for (const std::string& f : followUps) {
    if (f == kDocumentGone) return 4;
    if (f == kNoRendition) return 5;
  }
  return std::nullopt;
}

}  // namespace PreviewErrors
