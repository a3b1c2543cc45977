#include "common/errors/AuthorityCheckTable.h"

#include <string>
#include <utility>
#include <vector>

#include "common/helpers/NameTexts.h"
#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"

namespace {

ReactionRow forAuthorityFlags(ReactionRow row, std::vector<std::string> flags) {
  row.when = ReactionCondition::requestFlagIn(std::move(flags));
  return row;
}

// The pattern filled with the entry's name; the server's text without one.
TextSpec namedOrServerMessage(std::string pattern) {
  return TextSpec::composed([pattern = std::move(pattern)](const TextInputs& in) {
    const ns::Value& name = in.answer.arguments.get(AuthorityCheckTable::kDocName);
    if (!name.isString()) return in.serverMessage;
    return nametexts::quoting(nametexts::Place::Alert, in.localize(pattern), {name.string()});
  });
}

}  // namespace

ErrorTable AuthorityCheckTable::withMissingEntryByPurpose(const ErrorTable& frame, bool downloadNotice) {
  std::vector<ReactionRow> byPurpose = {
      forAuthorityFlags(ErrorTables::alert(ErrorClass::KMRequestFileNotExistException,
                                           namedOrServerMessage("无法评论“%@”文件，该文件已不存在")),
                        {"comment"}),
      forAuthorityFlags(ErrorTables::notice(ErrorClass::KMRequestFileNotExistException,
                                            TextSpec::fixed("上传失败，目标文件夹不存在")),
                        {"upload"}),
  };
  if (downloadNotice)
    byPurpose.push_back(forAuthorityFlags(
        ErrorTables::notice(ErrorClass::KMRequestFileNotExistException, TextSpec::fixed("无法下载，该文件不存在")),
        {"download"}));
  // The batch's question waits for the user outside the table.
  byPurpose.push_back(
      forAuthorityFlags(ErrorTables::nothing(ErrorClass::KMRequestFileNotExistException), {"mutilDownload"}));
  byPurpose.push_back(forAuthorityFlags(
      ErrorTables::notice(ErrorClass::KMRequestFileNotExistException, TextSpec::fixed("保存失败，文件已不存在")),
      {"downloadForSaveImage"}));
  byPurpose.push_back(ErrorTables::alert(ErrorClass::KMRequestFileNotExistException));
  return frame
      .withRows({ErrorTables::row({404006}, ErrorClass::KMRequestFileNotExistException,
                                  TextSpec::composed([](const TextInputs& in) {
                                    if (in.answer.requestFlag != "open") return in.serverMessage;
                                    return namedOrServerMessage("无法打开\"%@\"文件，该文件已不存在").compose(in);
                                  }))})
      .withoutReactions({ErrorClass::KMRequestFileNotExistException})
      .withReactions(std::move(byPurpose));
}

std::shared_ptr<const ErrorTable> AuthorityCheckTable::table() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      withMissingEntryByPurpose(ErrorTables::base()->withoutCodes({401012, 401013, 401017}), true)
          .named("authorityCheck"));
  return table;
}
