/*
 * Describes the call that asks for the share-link settings and the error table its failures are
 * judged by. The table is derived from the base one by removing codes and reactions and then
 * adding its own.
 */
#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"

#include "common/errors/ErrorTables.h"

kit::ClassTokenPtr PXDGetShareLinkAuthorityRequest::classToken() {
  // Made at the first call and kept, so each later call returns the same token.
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetShareLinkAuthorityRequest>("PXDGetShareLinkAuthorityRequest");
  return token;
}

PXDSharingRequest::Call PXDGetShareLinkAuthorityRequest::call() const {
  return {"/perm1", "getsharedocconfig", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> PXDGetShareLinkAuthorityRequest::errorTable() const {
  using C = ErrorClass;
  // One table serves all instances, so nothing of a single request may go into it. The base's
  // reaction to a missing file is taken out before this call's alert for the same class goes in;
  // the two steps belong together and in that order.
  static const auto table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withoutCodes({401012, 401013, 401017})
          .withRows({
              ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
              ErrorTables::row({403142}, C::KMRequestCommentNotOpen),
              ErrorTables::row({403143}, C::KMRequestCommentNotOpenWhenDelete),
          })
          .withoutReactions({C::KMRequestFileNotExistException})
          .withReactions({
              ErrorTables::alert(C::KMRequestNotHandleAuthorizationException, TextSpec::fixed("加载失败，您的访问权限不足")),
              ErrorTables::alert(C::KMRequestCommentNotOpen,
                                 TextSpec::fixed("加载失败，评论功能没有正常启用，请联系管理员")),
              ErrorTables::alert(C::KMRequestCommentNotOpenWhenDelete,
                                 TextSpec::fixed("删除失败，评论功能没有正常启用，请联系管理员")),
              ErrorTables::alert(C::KMRequestFileNotExistException, TextSpec::fixed("加载失败，该文件已不存在")),
          })
          .named("getShareLinkAuthority"));
  return table;
}
