// The fault matrix over the roads of both generations (FaultMatrix.h). One
// test a road and a fault; each runs the road's cells of that fault. By
// default a route's cells are run by the first road that asks it, so that
// every route meets every fault once (what CI runs); with
// CORVANE_FAULT_MATRIX=full every road runs every route it asks
// (tools/fault-matrix).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/matrix/FaultMatrix.h"
#include "tests/matrix/Roads.h"
#include "tests/support/CorvaneRoutes.h"

namespace {

using namespace corvane::test;

const std::vector<RoadKind>& roads() {
  static const std::vector<RoadKind> all = [] {
    std::vector<RoadKind> list = newGenerationRoads();
    for (RoadKind& road : oldGenerationRoads()) list.push_back(std::move(road));
    for (RoadKind& road : screenRoads()) list.push_back(std::move(road));
    for (RoadKind& road : accountRoads()) list.push_back(std::move(road));
    for (RoadKind& road : korpFeatureRoads()) list.push_back(std::move(road));
    for (RoadKind& road : vlspFeatureRoads()) list.push_back(std::move(road));
    for (RoadKind& road : linkRoads()) list.push_back(std::move(road));
    for (RoadKind& road : commentDeleteRoads()) list.push_back(std::move(road));
    for (RoadKind& road : serverProbeRoads()) list.push_back(std::move(road));
    for (RoadKind& road : backupFolderRoads()) list.push_back(std::move(road));
    return list;
  }();
  return all;
}

// The cells that fail on the program as it stands, each with the failure
// it shows. A cell listed here that holds fails the matrix: take it off.
const std::vector<OpenCell> kOpenCells = {
    {"new-backup-folder", "vlsp /file getinfobypath", "cut", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "e403014", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "empty", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "emptyobj", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "endless", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "errcode", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "html", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "ok404006", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "s500", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-backup-folder", "vlsp /file getinfobypath", "xml", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "cut", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "empty", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "emptyobj", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "endless", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "errcode", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "html", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "ok404006", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"old-backup-folder", "vlsp /file getinfobypath", "xml", "the backup folder's lookup answered with no folder opens nothing and tells nothing"},
    {"new-comment-delete", "korp /auth1 getconfig", "empty", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"new-comment-delete", "korp /auth1 getconfig", "html", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"new-comment-delete", "korp /auth1 getconfig", "xml", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"new-comment-delete", "korp /autolock getlockinfo", "empty", "the lock query answered 200 with no lock state is dropped: the panel waits for it, nothing told"},
    {"new-comment-delete", "korp /perm1 check", "empty", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"new-comment-delete", "korp /perm1 check", "emptyobj", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"new-comment-delete", "korp /perm1 check", "errcode", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"new-comment-delete", "korp /perm1 check", "ok404006", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"new-comment-delete", "vlsp /file deletecomment", "empty", "{} is the server's own answer to a deletion, and a 200 without an error is the deletion's success by its Part: the list, asked again, still shows the comment, nothing told"},
    {"new-comment-delete", "vlsp /file deletecomment", "emptyobj", "{} is the server's own answer to a deletion, and a 200 without an error is the deletion's success by its Part: the list, asked again, still shows the comment, nothing told"},
    {"new-comment-delete", "vlsp /file getcomment", "empty", "a comment list answered 200 with no body shows no comments and tells nothing"},
    {"new-external-link", "korp /autolock getlockinfo", "empty", "the lock query answered 200 with no lock state is dropped: the panel waits for it, nothing told"},
    {"new-external-link", "korp /perm1 getexternallinktemplate", "emptyobj", "the template asked again at the save, answered {}, gives a template without rights: the save sends nothing and tells nothing"},
    {"new-external-link", "korp /redirect gethostinfo", "empty", "the host query answered 200 without a host leaves the share screen without its address and its title: nothing told"},
    {"new-external-link", "vlsp /link close", "empty", "the server closes a link with an empty answer: the fault gives it without closing, and the screen takes it, by the close's own rule"},
    {"new-external-link", "vlsp /link close", "emptyobj", "a close answered 200 with a body that names no error is only logged, by the close's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link open", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link open", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link set", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link set", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-internal-link-by-department", "korp /department getroots", "empty", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getroots", "emptyobj", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getroots", "errcode", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getroots", "html", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getroots", "ok404006", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getroots", "xml", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubdeps", "empty", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubdeps", "emptyobj", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubdeps", "errcode", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubdeps", "html", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubdeps", "ok404006", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubdeps", "xml", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubusers", "empty", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubusers", "emptyobj", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubusers", "errcode", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubusers", "html", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubusers", "ok404006", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /department getsubusers", "xml", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"new-internal-link-by-department", "korp /owner get", "empty", "the link screen's load stops on an owners or entries answer with no body, nothing told"},
    {"new-internal-link-by-department", "korp /owner set", "empty", "the owners' save answered 200 with no body leaves the screen with nothing told"},
    {"new-internal-link-by-department", "korp /perm1 get", "empty", "the link screen's load stops on an owners or entries answer with no body, nothing told"},
    {"new-internal-link-by-department", "korp /perm1 getinternallinktemplate", "emptyobj", "the link template answered {} gives entries without rights: the server refuses them and the save takes its answer for success"},
    {"new-internal-link-by-department", "korp /perm1 set", "empty", "a save answered 200 with no body stops the save, nothing told"},
    {"new-internal-link-by-department", "korp /perm1 set", "emptyobj", "the save takes any 200 with a body for its success: the screen closes as saved while the server holds nothing"},
    {"new-internal-link-by-department", "korp /perm1 set", "errcode", "the save takes any 200 with a body for its success: the screen closes as saved while the server holds nothing"},
    {"new-internal-link-by-department", "korp /perm1 set", "ok404006", "the save takes any 200 with a body for its success: the screen closes as saved while the server holds nothing"},
    {"old-comment-delete", "korp /auth1 getconfig", "cut", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"old-comment-delete", "korp /auth1 getconfig", "empty", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"old-comment-delete", "korp /auth1 getconfig", "endless", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"old-comment-delete", "korp /auth1 getconfig", "html", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"old-comment-delete", "korp /auth1 getconfig", "xml", "the comment screen's configuration answered 200 with no configuration stops its load, nothing told"},
    {"old-comment-delete", "korp /perm1 check", "empty", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"old-comment-delete", "korp /perm1 check", "emptyobj", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"old-comment-delete", "korp /perm1 check", "errcode", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"old-comment-delete", "korp /perm1 check", "ok404006", "the comment screen's permission check answered 200 without its answer stops the screen's load, nothing told"},
    {"old-comment-delete", "vlsp /file deletecomment", "empty", "{} is the server's own answer to a deletion, and a 200 without an error is the deletion's success by its Part: the list, asked again, still shows the comment, nothing told"},
    {"old-comment-delete", "vlsp /file deletecomment", "emptyobj", "{} is the server's own answer to a deletion, and a 200 without an error is the deletion's success by its Part: the list, asked again, still shows the comment, nothing told"},
    {"old-comment-delete", "vlsp /file getcomment", "empty", "a comment list answered 200 with no body shows no comments and tells nothing"},
    {"old-external-link", "korp /redirect gethostinfo", "empty", "the host query answered 200 without a host leaves the share screen without its address and its title: nothing told"},
    {"old-external-link", "korp /redirect gethostinfo", "html", "the host query answered 200 without a host leaves the share screen without its address and its title: nothing told"},
    {"old-external-link", "korp /redirect gethostinfo", "xml", "the host query answered 200 without a host leaves the share screen without its address and its title: nothing told"},
    {"old-external-link", "vlsp /link close", "empty", "the server closes a link with an empty answer: the fault gives it without closing, and the screen takes it, by the close's own rule"},
    {"old-external-link", "vlsp /link close", "emptyobj", "a close answered 200 with a body that names no error is only logged, by the close's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "html", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "xml", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link set", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link set", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-internal-link-by-department", "korp /department getroots", "empty", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getroots", "emptyobj", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getroots", "errcode", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getroots", "html", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getroots", "ok404006", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getroots", "xml", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubdeps", "empty", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubdeps", "emptyobj", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubdeps", "errcode", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubdeps", "html", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubdeps", "ok404006", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubdeps", "xml", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubusers", "empty", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubusers", "emptyobj", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubusers", "errcode", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubusers", "html", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubusers", "ok404006", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /department getsubusers", "xml", "a department level answered 200 without a list is an empty level, nothing told, by its Part: the visitor cannot be found"},
    {"old-internal-link-by-department", "korp /owner get", "empty", "the link screen's load stops on an owners or entries answer with no body, nothing told"},
    {"old-internal-link-by-department", "korp /owner set", "empty", "the owners' save answered 200 with no body leaves the screen with nothing told"},
    {"old-internal-link-by-department", "korp /perm1 get", "empty", "the link screen's load stops on an owners or entries answer with no body, nothing told"},
    {"old-internal-link-by-department", "korp /perm1 getinternallinktemplate", "emptyobj", "the link template answered {} gives entries without rights: the server refuses them and the save takes its answer for success"},
    {"old-internal-link-by-department", "korp /perm1 getinternallinktemplate", "errcode", "the built-in template's entries, taken for a template refused under 200, are refused by the server, and the save takes its answer for success"},
    {"old-internal-link-by-department", "korp /perm1 getinternallinktemplate", "ok404006", "the built-in template's entries, taken for a template refused under 200, are refused by the server, and the save takes its answer for success"},
    {"old-internal-link-by-department", "korp /perm1 set", "empty", "a save answered 200 with no body stops the save, nothing told"},
    {"old-internal-link-by-department", "korp /perm1 set", "emptyobj", "the save takes any 200 with a body for its success: the screen closes as saved while the server holds nothing"},
    {"old-internal-link-by-department", "korp /perm1 set", "errcode", "the save takes any 200 with a body for its success: the screen closes as saved while the server holds nothing"},
    {"old-internal-link-by-department", "korp /perm1 set", "ok404006", "the save takes any 200 with a body for its success: the screen closes as saved while the server holds nothing"},
    {"new-password-change", "korp /auth1 getconfig", "empty", "the configuration asked again at the change, answered 200 with no configuration, sends no change and tells nothing"},
    {"new-password-change", "korp /auth1 getconfig", "html", "the configuration asked again at the change, answered 200 with no configuration, sends no change and tells nothing"},
    {"new-password-change", "korp /auth1 getconfig", "xml", "the configuration asked again at the change, answered 200 with no configuration, sends no change and tells nothing"},
    {"new-password-change", "korp /auth1 modifypassword", "empty", "a change answered 200 with no body shows nothing, by the change's own rule"},
    {"new-password-change", "korp /auth1 modifypassword", "emptyobj", "{} is the server's own answer of a change done: the fault gives it without changing the password"},
    {"new-sign-in-device-and-terms", "korp /auth1 getconfig", "empty", "the hand-over's configuration answered 200 with no body ends the sign-in with nothing told, by the new sign-in's own rule"},
    {"old-password-change", "korp /auth1 modifypassword", "empty", "a change answered 200 with no body shows nothing, by the change's own rule"},
    {"old-password-change", "korp /auth1 modifypassword", "emptyobj", "{} is the server's own answer of a change done: the fault gives it without changing the password"},
    {"old-sign-in-every-check", "korp /auth1 getvcode", "empty", "an image code answered 200 with no picture shows none and tells nothing; the button stays off without a code"},
    {"old-sign-in-every-check", "korp /auth1 getvcode", "html", "an image code answered 200 with no picture shows none and tells nothing; the button stays off without a code"},
    {"old-sign-in-every-check", "korp /auth1 getvcode", "xml", "an image code answered 200 with no picture shows none and tells nothing; the button stays off without a code"},
    {"old-sign-in-every-check", "korp /auth1 validatesecuritydevice", "empty", "the device code's check answered 200 with no JSON gives no result and tells nothing; the dialog stays"},
    {"old-sign-in-every-check", "korp /auth1 validatesecuritydevice", "html", "the device code's check answered 200 with no JSON gives no result and tells nothing; the dialog stays"},
    {"old-sign-in-every-check", "korp /auth1 validatesecuritydevice", "xml", "the device code's check answered 200 with no JSON gives no result and tells nothing; the dialog stays"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "empty", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "emptyobj", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "errcode", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "ok404006", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told"},
    {"new-sign-in-device-and-terms", "korp /auth1 getconfig", "emptyobj", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told; korp refused POST /v1/user: \"userid\" in the query to a server of 6.0.10-20200101-1000"},
    {"new-sign-in-device-and-terms", "korp /auth1 getconfig", "html", "not done (tapped, told 0, asked: getconfig getnew getconfig) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /auth1 getconfig", "xml", "not done (tapped, told 0, asked: getconfig getnew getconfig) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /auth1 validatesecuritydevice", "empty", "not done (tapped, device code typed, told 0, asked: getconfig getnew getconfig get validatesecuritydevice) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /auth1 validatesecuritydevice", "html", "not done (tapped, device code typed, told 0, asked: getconfig getnew getconfig get validatesecuritydevice) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /auth1 validatesecuritydevice", "xml", "not done (tapped, device code typed, told 0, asked: getconfig getnew getconfig get validatesecuritydevice) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "empty", "not done (tapped, device code typed, terms agreed, busy, told 0, asked: getconfig getnew getconfig get validatesecuritydevice getoemconfigbysection agreedtotermsofuse) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "emptyobj", "not done (tapped, device code typed, terms agreed, busy, told 0, asked: getconfig getnew getconfig get validatesecuritydevice getoemconfigbysection agreedtotermsofuse) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "errcode", "not done (tapped, device code typed, terms agreed, busy, told 0, asked: getconfig getnew getconfig get validatesecuritydevice getoemconfigbysection agreedtotermsofuse) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "ok404006", "not done (tapped, device code typed, terms agreed, busy, told 0, asked: getconfig getnew getconfig get validatesecuritydevice getoemconfigbysection agreedtotermsofuse) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "cut", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "e403014", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "e404006", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "empty", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "errcode", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "noanswer", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "ok404006", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "reset", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-device-and-terms", "korp /user get", "s500", "not done (tapped, told 0, asked: getconfig getnew getconfig get) and nothing told"},
    {"new-sign-in-sms-code", "korp /auth1 sendauthvcode", "empty", "not done (tapped, told 0, asked: getconfig getnew sendauthvcode) and nothing told"},
    {"new-internal-link-share", "korp /department search", "empty", "the visitor search answered with no list lists nothing and tells nothing: the visitor cannot be found"},
    {"new-internal-link-share", "korp /department search", "emptyobj", "the visitor search answered with no list lists nothing and tells nothing: the visitor cannot be found"},
    {"new-internal-link-share", "korp /department search", "errcode", "the visitor search answered with no list lists nothing and tells nothing: the visitor cannot be found"},
    {"new-internal-link-share", "korp /department search", "ok404006", "the visitor search answered with no list lists nothing and tells nothing: the visitor cannot be found"},
    {"new-internal-link-share", "korp /owner get", "empty", "the link screen's load stops on an owners answer with no body, nothing told"},
    {"new-internal-link-share", "korp /owner set", "empty", "the owners' save answered 200 with no body leaves the screen with nothing told"},
    {"new-internal-link-share", "korp /perm1 getinternallinktemplate", "emptyobj", "the link template answered 200 without a template gives entries without rights: the save sends what the server refuses"},
    {"new-internal-link-share", "korp /perm2 get", "empty", "the link screen reads an entries answer that is no list as entries: its save sends entries the server refuses, or the load stops untold"},
    {"new-internal-link-share", "korp /perm2 get", "emptyobj", "the link screen reads an entries answer that is no list as entries: its save sends entries the server refuses, or the load stops untold"},
    {"new-internal-link-share", "korp /perm2 get", "errcode", "the link screen reads an entries answer that is no list as entries: its save sends entries the server refuses, or the load stops untold"},
    {"new-internal-link-share", "korp /perm2 get", "ok404006", "the link screen reads an entries answer that is no list as entries: its save sends entries the server refuses, or the load stops untold"},
    {"new-internal-link-share", "korp /perm2 set", "empty", "the save takes any 200 for its success: the screen closes as saved while the server holds nothing, or stops untold on no body"},
    {"new-internal-link-share", "korp /perm2 set", "emptyobj", "the save takes any 200 for its success: the screen closes as saved while the server holds nothing, or stops untold on no body"},
    {"new-internal-link-share", "korp /perm2 set", "errcode", "the save takes any 200 for its success: the screen closes as saved while the server holds nothing, or stops untold on no body"},
    {"new-internal-link-share", "korp /perm2 set", "ok404006", "the save takes any 200 for its success: the screen closes as saved while the server holds nothing, or stops untold on no body"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "empty", "the lock query answered 200 with no lock state is dropped: the panel's lock row keeps its last state or stays greyed, nothing told"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "emptyobj", "the lock query answered 200 with no lock state is dropped: the panel's lock row keeps its last state or stays greyed, nothing told"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "errcode", "the lock query answered 200 with no lock state is dropped: the panel's lock row keeps its last state or stays greyed, nothing told"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "ok404006", "the lock query answered 200 with no lock state is dropped: the panel's lock row keeps its last state or stays greyed, nothing told"},
    {"new-lock-and-unlock", "korp /autolock trylock", "empty", "the lock attempt answered 200 with no body is dropped: nothing told"},
    {"new-lock-and-unlock", "korp /autolock unlock", "empty", "the unlock takes any 200 for its success: told unlocked while the server still holds the lock"},
    {"new-lock-and-unlock", "korp /autolock unlock", "emptyobj", "the unlock takes any 200 for its success: told unlocked while the server still holds the lock"},
    {"new-lock-and-unlock", "korp /autolock unlock", "errcode", "the unlock takes any 200 for its success: told unlocked while the server still holds the lock"},
    {"new-lock-and-unlock", "korp /autolock unlock", "ok404006", "the unlock takes any 200 for its success: told unlocked while the server still holds the lock"},
    {"new-messages-all-read", "korp /message get", "cut", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "empty", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "emptyobj", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "endless", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "errcode", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "html", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "ok404006", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message get", "xml", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"new-messages-all-read", "korp /message read2", "empty", "any 200 without an error code is the marks' success, its body not read: the reload shows them unread, nothing told"},
    {"new-messages-all-read", "korp /message read2", "emptyobj", "any 200 without an error code is the marks' success, its body not read: the reload shows them unread, nothing told"},
    {"old-messages-all-read", "korp /message get", "cut", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "empty", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "emptyobj", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "endless", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "errcode", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "html", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "ok404006", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message get", "xml", "the message list answered with no list (or cut) shows no messages and tells nothing"},
    {"old-messages-all-read", "korp /message read2", "empty", "any 200 without an error code is the marks' success, its body not read: the reload shows them unread, nothing told"},
    {"old-messages-all-read", "korp /message read2", "emptyobj", "any 200 without an error code is the marks' success, its body not read: the reload shows them unread, nothing told"},
    {"new-comments", "vlsp /file getcomment", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "emptyobj", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "errcode", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "ok404006", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-copy", "vlsp /dir copy", "empty", "told done without a byte-identical file"},
    {"new-copy", "vlsp /dir copy", "emptyobj", "told done without a byte-identical file"},
    {"new-delete", "vlsp /file delete", "e404006", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-delete", "vlsp /file delete", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-delete", "vlsp /file delete", "emptyobj", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-delete", "vlsp /file delete", "ok404006", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-favourite-add", "vlsp /favorites add", "empty", "told done without a byte-identical file"},
    {"new-favourite-add", "vlsp /favorites add", "emptyobj", "told done without a byte-identical file"},
    {"new-file-tags", "vlsp /file addtag", "empty", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file addtag", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "empty", "not done (in Documents, 2/5 steps, waited for the tags screen) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "errcode", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "ok404006", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "empty", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "emptyobj", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "empty", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "empty", "not done (in Documents, 2/5 steps, waited for the tags screen) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "errcode", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "ok404006", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "empty", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "emptyobj", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-move", "vlsp /dir move", "empty", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-move", "vlsp /dir move", "emptyobj", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-recycle-delete", "vlsp /recycle delete", "empty", "not done (4/4 steps, in the library's bin, entry listed [readme.txt]) and nothing told"},
    {"new-recycle-delete", "vlsp /recycle delete", "emptyobj", "not done (4/4 steps, in the library's bin, entry listed [readme.txt]) and nothing told"},
    {"new-rename", "korp /autolock getlockinfo", "empty", "not done (in Documents, 1/3 steps, waited for the panel with the lock state) and nothing told"},
    {"new-rename", "vlsp /file rename", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-rename", "vlsp /file rename", "emptyobj", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-rename", "vlsp /file rename", "html", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-rename", "vlsp /file rename", "xml", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-tags-of-two", "vlsp /dir addtags", "empty", "told done without a byte-identical file"},
    {"new-tags-of-two", "vlsp /dir addtags", "emptyobj", "told done without a byte-identical file"},
    {"new-tags-of-two", "vlsp /file addtags", "empty", "told done without a byte-identical file"},
    {"new-tags-of-two", "vlsp /file addtags", "emptyobj", "told done without a byte-identical file"},
};

// Cells that hang the test process on the program as it stands, or hold
// it for minutes, so that they are not run (what they showed): each is a
// fault to mend. The matrix reports them, as open cells, and runs the rest.
const std::vector<OpenCell> kCellsNotRun = {
};

// Cells that fail in some runs and hold in others on the program as it
// stands (what they showed when they failed): neither outcome fails the
// matrix. A cell that holds in every run of tools/fault-matrix goes; one
// that fails in every run moves to kOpenCells.
const std::vector<OpenCell> kUnstableCells = {
    {"new-internal-link-share", "korp /department search", "endless", "memory rose by 414 MiB in a loaded full run (cap 300); held alone"},
};

// Routes of the tables that no road of the matrix asks yet: each needs a
// road. A route listed here that a road asks fails the matrix: take it off.
const std::vector<const char*> kRoutesWithoutRoad = {
    "cloud /user/getuserop",
    "korp /auth getoauthinfo",
    "korp /auth1 getbythirdparty",
    "korp /auth1 getbyticket",
    "korp /auth1 getextappinfo",
    "korp /autolock getdirlockinfo",
    "korp /config getdocwatermarkconfig",
    "korp /device onerasesuc",
    "korp /entrydoc getbytype",  // no screen or service of either generation sends it
    "korp /entrydoc getviews",  // no screen or service of either generation sends it
    "korp /owner check",
    "korp /update download",
    "storage GET /watermark/*",
    "vlsp /dir getwatermarkconfig",
    "vlsp /dir setwatermarkconfig",
    "vlsp /dir size",
    "vlsp /file getwatermarkconfig",
    "vlsp /file setwatermarkconfig",
    "vlsp /link setperm",  // the link settings send "set" and "close" only; nothing sends it
    "vlsp /link settime",  // the link settings send "set" and "close" only; nothing sends it
    "vlsp /recycle getsuggestname",
    "vlsp /recycle restore",
};

bool fullMatrix() {
  const char* mode = std::getenv("CORVANE_FAULT_MATRIX");
  return mode && std::string(mode) == "full";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += "\n    " + line;
  return out;
}

// Every route of the tables by name, with its service and row.
const std::map<std::string, std::pair<std::string, RouteRule>>& routesByName() {
  static const auto all = [] {
    std::map<std::string, std::pair<std::string, RouteRule>> byName;
    for (auto& [service, table] : everyServiceRoutes())
      for (RouteRule& row : table.rows()) byName.emplace(matrixRouteName(service, row), std::make_pair(service, row));
    return byName;
  }();
  return all;
}

const OpenCell* cellIn(const std::vector<OpenCell>& list, const std::string& road, const std::string& route,
                      const std::string& fault) {
  for (const OpenCell& cell : list)
    if (road == cell.road && route == cell.route && fault == cell.fault) return &cell;
  return nullptr;
}

// A failing cell as a row of kOpenCells, appended to the file that
// CORVANE_FAULT_MATRIX_REPORT names (tools/fault-matrix reads it).
void reportCell(const std::string& road, const std::string& route, const std::string& fault,
                const std::vector<std::string>& broken) {
  const char* path = std::getenv("CORVANE_FAULT_MATRIX_REPORT");
  if (!path) return;
  std::string seen;
  for (std::size_t i = 0; i < broken.size() && i < 3; ++i) seen += (i ? "; " : "") + broken[i];
  if (broken.size() > 3) seen += "; ...";
  std::ofstream(path, std::ios::app) << "    {\"" << road << "\", \"" << route << "\", \"" << fault << "\", \""
                                     << seen << "\"},\n";
}

// The routes a road asks without a fault. Every test of the cross-section
// needs those of the roads before its own: each is run once for this build
// of the matrix, and what it asked is kept beside the program for the
// other tests (each its own process).
std::set<std::string> reachedWithoutAFault(const RoadKind& road) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto stamp = static_cast<std::uint64_t>(
      ec ? 0 : std::filesystem::last_write_time(program, ec).time_since_epoch().count());
  const std::filesystem::path kept =
      program.parent_path() / "fault-matrix-reach" / std::to_string(stamp) / (std::string(road.name) + ".txt");
  std::set<std::string> reached;
  if (std::ifstream in(kept); !ec && in) {
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) reached.insert(line);
    if (!reached.empty()) return reached;
  }
  CleanRun clean = runClean(road);
  if (!clean.broken.empty() || ec) return clean.reached;
  std::filesystem::create_directories(kept.parent_path(), ec);
  const std::filesystem::path partial = kept.string() + "." + std::to_string(::getpid());
  {
    std::ofstream out(partial);
    for (const auto& route : clean.reached) out << route << "\n";
  }
  std::filesystem::rename(partial, kept, ec);
  return clean.reached;
}

class FaultMatrixTest : public testing::TestWithParam<std::tuple<std::size_t, AnswerFaultRow>> {};

// The routes of `reached` whose cells the road runs with the fault: in the
// cross-section only those no earlier road asks. A route of no table stays,
// for the test to name.
std::set<std::string> cellRoutes(std::size_t index, AnswerFault fault, std::set<std::string> reached) {
  if (!fullMatrix())
    for (std::size_t earlier = 0; earlier < index; ++earlier)
      for (const std::string& route : reachedWithoutAFault(roads()[earlier])) reached.erase(route);
  std::erase_if(reached, [fault](const std::string& route) {
    const auto found = routesByName().find(route);
    return found != routesByName().end() && !faultBelongs(fault, found->second.first, found->second.second);
  });
  return reached;
}

TEST_P(FaultMatrixTest, EveryCellHolds) {
  const auto& [index, fault] = GetParam();
  const RoadKind& road = roads().at(index);
  // A road without a cell of this fault runs nothing more than its run
  // without a fault, which FaultMatrixReach holds to.
  if (!fullMatrix() && cellRoutes(index, fault.fault, reachedWithoutAFault(road)).empty())
    GTEST_SKIP() << "every route of " << road.name << " the fault belongs to is met by an earlier road";
  const CleanRun clean = runClean(road);
  ASSERT_TRUE(clean.broken.empty()) << road.name << " without a fault:" << joined(clean.broken);
  for (const std::string& route : cellRoutes(index, fault.fault, clean.reached)) {
    ASSERT_NE(routesByName().find(route), routesByName().end()) << route;
    if (const OpenCell* notRun = cellIn(kCellsNotRun, road.name, route, fault.stem)) {
      reportCell(road.name, route, fault.stem, {std::string("not run: ") + notRun->seen});
      continue;
    }
    const std::vector<std::string> broken = runCell(road, clean, route, fault.fault);
    const OpenCell* open = cellIn(kOpenCells, road.name, route, fault.stem);
    if (cellIn(kUnstableCells, road.name, route, fault.stem)) {
      if (!broken.empty()) reportCell(road.name, route, fault.stem, broken);
      continue;
    }
    if (broken.empty() && open)
      ADD_FAILURE() << "open cell now holds, take it off the list: " << road.name << " / " << route << " / "
                    << fault.stem;
    else if (!broken.empty() && !open)
      ADD_FAILURE() << road.name << " / " << route << " / " << fault.stem << ":" << joined(broken);
    if (!broken.empty()) reportCell(road.name, route, fault.stem, broken);
  }
}

std::vector<std::size_t> roadIndices() {
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < roads().size(); ++i) all.push_back(i);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrixTest,
                         testing::Combine(testing::ValuesIn(roadIndices()), testing::ValuesIn(kAnswerFaults)),
                         [](const auto& info) {
                           std::string name = std::string(roads()[std::get<0>(info.param)].name) + "_" +
                                              std::get<1>(info.param).stem;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Every route of the tables is asked by some road, so that the matrix
// reaches it: a route without a road fails here until it has one.
TEST(FaultMatrixReach, EveryRouteOfTheTablesIsAskedBySomeRoad) {
  std::set<std::string> reached;
  for (const RoadKind& road : roads()) {
    const CleanRun clean = runClean(road);
    EXPECT_TRUE(clean.broken.empty()) << road.name << " without a fault:" << joined(clean.broken);
    reached.insert(clean.reached.begin(), clean.reached.end());
  }
  std::set<std::string> listed;
  for (const char* route : kRoutesWithoutRoad) {
    listed.insert(route);
    EXPECT_TRUE(routesByName().count(route)) << "no route " << route << " in the tables";
    EXPECT_FALSE(reached.count(route)) << route << " is asked by a road now: take it off the list";
  }
  std::string unlisted;
  for (const auto& [route, row] : routesByName())
    if (!reached.count(route) && !listed.count(route)) unlisted += "\n    \"" + route + "\",";
  EXPECT_TRUE(unlisted.empty()) << "routes no road asks:" << unlisted;
}

// Every open cell names a road, a route and a fault of the matrix.
TEST(FaultMatrixReach, OpenCellsNameCellsOfTheMatrix) {
  std::vector<OpenCell> all = kOpenCells;
  all.insert(all.end(), kUnstableCells.begin(), kUnstableCells.end());
  all.insert(all.end(), kCellsNotRun.begin(), kCellsNotRun.end());
  for (const OpenCell& cell : all) {
    const int lists = (cellIn(kOpenCells, cell.road, cell.route, cell.fault) ? 1 : 0) +
                      (cellIn(kUnstableCells, cell.road, cell.route, cell.fault) ? 1 : 0) +
                      (cellIn(kCellsNotRun, cell.road, cell.route, cell.fault) ? 1 : 0);
    EXPECT_EQ(lists, 1) << cell.road << " / " << cell.route << " / " << cell.fault << " is on more than one list";
    bool road = false;
    for (const RoadKind& r : roads()) road = road || std::string(r.name) == cell.road;
    bool fault = false;
    for (const auto& row : kAnswerFaults) fault = fault || std::string(row.stem) == cell.fault;
    EXPECT_TRUE(road) << cell.road;
    EXPECT_TRUE(fault) << cell.fault;
    EXPECT_TRUE(routesByName().count(cell.route)) << cell.route;
  }
}

}  // namespace
