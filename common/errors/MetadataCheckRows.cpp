#include "common/errors/MetadataCheckRows.h"

#include "common/errors/ErrorTables.h"

ErrorTable MetadataCheckRows::withCommentCodes(const ErrorTable& table, const CommentTexts& texts) {
  using C = ErrorClass;
  auto fixedAlert = [](ErrorClass caught, const std::string& text) {
    return ErrorTables::alert(caught, TextSpec::fixed(text));
  };
  return table
      .withRows({
          ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
          ErrorTables::row({403142}, C::KMRequestCommentNotOpen),
          ErrorTables::row({403143}, C::KMRequestCommentNotOpenWhenDelete),
      })
      .withoutReactions({C::KMRequestFileNotExistException})
      .withReactions({
          fixedAlert(C::KMRequestNotHandleAuthorizationException, texts.noRight),
          fixedAlert(C::KMRequestCommentNotOpen, texts.notEnabled),
          fixedAlert(C::KMRequestCommentNotOpenWhenDelete, texts.notEnabledWhenDeleting),
          fixedAlert(C::KMRequestFileNotExistException, texts.missingDocument),
      });
}

std::vector<ReactionRow> MetadataCheckRows::watermarkMissingEntry() {
  ReactionRow missingFolder =
      ErrorTables::notice(ErrorClass::KMRequestFileNotExistException, TextSpec::fixed("文件所在目录文件已不存在"));
  missingFolder.when = ReactionCondition::requestFlagIn({"checkWaterMark", "comment"});
  return {missingFolder, ErrorTables::nothing(ErrorClass::KMRequestFileNotExistException)};
}
