#include "common/errors/PlayErrorTables.h"

#include "common/errors/ErrorTables.h"

namespace {
using C = ErrorClass;
}  // namespace

std::shared_ptr<const ErrorTable> PlayErrorTables::playInfo() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          // The password codes get the general alert with the server's text.
          ->withoutCodes({401012, 401013, 401017})
          .withRows({ErrorTables::row({403205}, C::KMRequestStartScanningForVirusesException,
                                      TextSpec::fixed("正在扫描病毒，请稍后再试"))})
          .withReactions({ErrorTables::notice(C::KMRequestStartScanningForVirusesException)})
          .named("videoPlayInfo"));
  return table;
}

std::shared_ptr<const ErrorTable> PlayErrorTables::playPort() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          // The password codes get the general alert with the server's text.
          ->withoutCodes({401012, 401013, 401017})
          .withRows({
              ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException,
                               TextSpec::fixed("加载失败，您的访问权限不足")),
              ErrorTables::row({403142}, C::KMRequestCommentNotOpen,
                               TextSpec::fixed("加载失败，评论功能没有正常启用，请联系管理员")),
              ErrorTables::row({403143}, C::KMRequestCommentNotOpenWhenDelete,
                               TextSpec::fixed("删除失败，评论功能没有正常启用，请联系管理员")),
              ErrorTables::row({403205}, C::KMRequestStartScanningForVirusesException,
                               TextSpec::fixed("正在扫描病毒，请稍后再试")),
              ErrorTables::row({404006}, C::KMRequestFileNotExistException,
                               TextSpec::fixed("加载失败，该文件已不存在")),
              ErrorTables::row({500001}, C::KMRequestServerInternalErrorException,
                               TextSpec::fixed("无法连接服务器")),
          })
          .withReactions({
              ErrorTables::alert(C::KMRequestNotHandleAuthorizationException),
              ErrorTables::alert(C::KMRequestCommentNotOpen),
              ErrorTables::alert(C::KMRequestCommentNotOpenWhenDelete),
              ErrorTables::notice(C::KMRequestStartScanningForVirusesException),
              // Whatever the request flag.
              ErrorTables::alert(C::KMRequestFileNotExistException),
              ErrorTables::alert(C::KMRequestServerInternalErrorException),
          })
          .named("videoPlayPort"));
  return table;
}

ErrorTable PlayErrorTables::withPlayFrozenNotices(const ErrorTable& base) {
  return ErrorTables::withFrozenNotices(base, "新建文件夹失败，您的账号已被冻结", "新建文件夹失败，该文档已被冻结");
}
