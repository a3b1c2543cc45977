#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/MetadataCheckRows.h"
#include "oldgen/request/KMErrorTables.h"

namespace {

using C = ErrorClass;

const std::vector<ErrorClass> kPasswordNotices = {C::KMRequestLoginNoticeChangeInitPasswordException,
                                                  C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                                  C::KMRequestLoginNoticeChangeNoSecurityPasswordException};

// The old base mapping as every metadata check has it.
ErrorTable frame() {
  ErrorTable t = *KMErrorTables::base();
  // Asking an array for its "errcode" fails in the platform's reading.
  t.nonObjectAnswerFailsReading = true;
  return t;
}

ErrorTable keepingLiveList(ErrorTable t) {
  t.removesRequestFromLiveList = false;
  return t;
}

std::shared_ptr<const ErrorTable> shared(ErrorTable table) {
  return std::make_shared<const ErrorTable>(std::move(table));
}

}  // namespace

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::lockerCheck() {
  static const auto table = shared(ErrorTables::withFrozenNotices(frame().withoutReactions(kPasswordNotices),
                                                                  "新建文件夹失败，您的账号已被冻结",
                                                                  "新建文件夹失败，该文档已被冻结")
                                       .named("KMLocker"));
  return table;
}

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::messageCheck() {
  static const auto table = shared(ErrorTables::withPermissionAndLinkCodes(frame()).named("KMMessage"));
  return table;
}

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::commentListCheck() {
  static const auto table = shared(
      MetadataCheckRows::withCommentCodes(frame(), {"加载失败，您的访问权限不足", "加载失败，评论功能没有正常启用，请联系管理员",
                                                    "删除失败，评论功能没有正常启用，请联系管理员", "加载失败，该文件已不存在"})
          .named("KMGetComment"));
  return table;
}

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::commentSubmitCheck() {
  static const auto table = shared(
      MetadataCheckRows::withCommentCodes(
          frame()
              .withRows({ErrorTables::row({400002}, C::KMRequestParametersIncorrectException)})
              .withReactions({ErrorTables::alert(C::KMRequestParametersIncorrectException,
                                                 TextSpec::fixed("评论即将支持表情，请期待~"))}),
          {"发送失败，您的访问权限不足", "发送失败，评论功能没有正常启用，请联系管理员",
           "删除失败，评论功能没有正常启用，请联系管理员", "发送失败，该文件已不存在"})
          .named("KMSendComment"));
  return table;
}

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::commentDeleteCheck() {
  static const auto table = shared(
      MetadataCheckRows::withCommentCodes(frame(), {"删除失败，您的访问权限不足", "删除失败，评论功能没有正常启用，请联系管理员",
                                                    "删除失败，评论功能没有正常启用，请联系管理员", "删除失败，该文件已不存在"})
          .named("KMDeleteComment"));
  return table;
}

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::watermarkCheck() {
  static const auto table = shared(keepingLiveList(frame()
                                                       .withoutReactions({C::KMRequestFileNotExistException})
                                                       .withReactions(MetadataCheckRows::watermarkMissingEntry())
                                                       .named("KMCheckWaterMark")));
  return table;
}

std::shared_ptr<const ErrorTable> KMMetadataCheckTables::quotaCheck() {
  static const auto table = [] {
    std::vector<ErrorClass> general = kPasswordNotices;
    general.insert(general.end(), {C::KMRequestLoginInvalidAccountPasswordException, C::KMChangeNewPasswordException,
                                   C::KMRequestFileNotExistException});
    return shared(keepingLiveList(
        frame()
            .withRows({ErrorTables::quietRow({401001, 401009, 401010, 401011, 401031, 404027}, TextSpec::serverMessage())})
            .withoutReactions(general)
            .named("KMQuota")));
  }();
  return table;
}
