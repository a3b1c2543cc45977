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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/matrix/FaultMatrix.h"
#include "tests/matrix/Roads.h"
#include "tests/support/CorvaneRoutes.h"
#include "tests/support/TemporaryFiles.h"

namespace {

using namespace corvane::test;

// Builds the one ordered list of roads on the first call and hands out the same list after that.
// The order carries meaning: cellRoutes reads a lower index as "earlier", so moving a group up or
// down changes which road runs the cells of a shared route in the default mode. With the roads of
// newGenerationRoads() first, a road appended later loses the routes those already ask, unless a
// list names the cell.
const std::vector<RoadKind>& roads() {
  // The list is a function's static and const, so it is built once, when first needed, and does
  // not grow afterwards. References such as the one roadNamed returns, and indices such as those
  // the test parameters hold, therefore stay good for the whole process.
  static const std::vector<RoadKind> all = [] {
    std::vector<RoadKind> list = newGenerationRoads();
    for (RoadKind& road : oldGenerationRoads()) list.push_back(std::move(road));
    for (RoadKind& road : screenRoads()) list.push_back(std::move(road));
    for (RoadKind& road : accountRoads()) list.push_back(std::move(road));
    for (RoadKind& road : korpFeatureRoads()) list.push_back(std::move(road));
    for (RoadKind& road : vlspFeatureRoads()) list.push_back(std::move(road));
    for (RoadKind& road : lockWatermarkRoads()) list.push_back(std::move(road));
    for (RoadKind& road : linkRoads()) list.push_back(std::move(road));
    for (RoadKind& road : commentDeleteRoads()) list.push_back(std::move(road));
    for (RoadKind& road : serverProbeRoads()) list.push_back(std::move(road));
    for (RoadKind& road : backupFolderRoads()) list.push_back(std::move(road));
    // Tests refer to a road by its index here and by its name in the lists and in the kept files,
    // so a name has to be its road's own: roadNamed gives the first match, and two roads of one
    // name would share one record of what they reach.
    return list;
  }();
  return all;
}

// The cells that fail on the program as it stands, each with the failure
// it shows. A cell listed here that holds fails the matrix: take it off.
const std::vector<OpenCell> kOpenCells = {
    {"new-comment-delete", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-comment-delete", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-comment-delete", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-comments", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-comments", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-comments", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-copy", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-copy", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-copy", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-copy", "vlsp /dir copy", "empty", "any 200 makes the copy, its body not read, by its Part: told done"},
    {"new-copy", "vlsp /dir copy", "emptyobj", "any 200 makes the copy, its body not read, by its Part: told done"},
    {"new-delete", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-delete", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-delete", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-outside-party-ticket", "korp /auth1 getbyticket", "empty", "a ticket sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the outside sign-in page stays"},
    {"new-outside-party-ticket", "korp /auth1 getbyticket", "emptyobj", "a ticket sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the outside sign-in page stays"},
    {"new-outside-party-ticket", "korp /auth1 getbyticket", "html", "a ticket sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the outside sign-in page stays"},
    {"new-outside-party-ticket", "korp /auth1 getbyticket", "xml", "a ticket sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the outside sign-in page stays"},
    {"new-password-change", "korp /auth1 modifypassword", "empty", "a change answered 200 with no body shows nothing, by the change's own rule"},
    {"new-sign-in", "korp /auth1 getnew", "empty", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in", "korp /auth1 getnew", "emptyobj", "a sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the sign-in screen stays for another try"},
    {"new-sign-in", "korp /auth1 getnew", "html", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in", "korp /auth1 getnew", "xml", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-device-and-terms", "korp /auth1 getnew", "empty", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-device-and-terms", "korp /auth1 getnew", "emptyobj", "a sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the sign-in screen stays for another try"},
    {"new-sign-in-device-and-terms", "korp /auth1 getnew", "html", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-device-and-terms", "korp /auth1 getnew", "xml", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-device-and-terms", "korp /auth1 validatesecuritydevice", "empty", "the device code's check answered 200 with no JSON gives no result and tells nothing, by the check's own rule; the dialog stays"},
    {"new-sign-in-device-and-terms", "korp /auth1 validatesecuritydevice", "html", "the device code's check answered 200 with no JSON gives no result and tells nothing, by the check's own rule; the dialog stays"},
    {"new-sign-in-device-and-terms", "korp /auth1 validatesecuritydevice", "xml", "the device code's check answered 200 with no JSON gives no result and tells nothing, by the check's own rule; the dialog stays"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "empty", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "emptyobj", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "errcode", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "html", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "ok404006", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-sign-in-device-and-terms", "korp /user agreedtotermsofuse", "xml", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-sign-in-image-code", "korp /auth1 getnew", "empty", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-image-code", "korp /auth1 getnew", "emptyobj", "a sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the sign-in screen stays for another try"},
    {"new-sign-in-image-code", "korp /auth1 getnew", "html", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-image-code", "korp /auth1 getnew", "xml", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-image-code", "korp /auth1 getvcode", "empty", "an image code answered 200 with no picture shows none and tells nothing, by the request's own rule; the button stays off without a code"},
    {"new-sign-in-image-code", "korp /auth1 getvcode", "html", "an image code answered 200 with no picture shows none and tells nothing, by the request's own rule; the button stays off without a code"},
    {"new-sign-in-image-code", "korp /auth1 getvcode", "xml", "an image code answered 200 with no picture shows none and tells nothing, by the request's own rule; the button stays off without a code"},
    {"new-sign-in-sms-code", "korp /auth1 getnew", "empty", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-sms-code", "korp /auth1 getnew", "emptyobj", "a sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the sign-in screen stays for another try"},
    {"new-sign-in-sms-code", "korp /auth1 getnew", "html", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-sms-code", "korp /auth1 getnew", "xml", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"new-sign-in-sms-code", "korp /auth1 sendauthvcode", "empty", "the code's ask answered 200 without a body is taken, nothing kept, no code screen and nothing told, by the request's own rule"},
    {"old-outside-party-ticket", "korp /auth1 getbyticket", "empty", "a ticket sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the outside sign-in page stays"},
    {"old-outside-party-ticket", "korp /auth1 getbyticket", "emptyobj", "a ticket sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the outside sign-in page stays"},
    {"old-outside-party-ticket", "korp /auth1 getbyticket", "html", "a ticket sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the outside sign-in page stays"},
    {"old-outside-party-ticket", "korp /auth1 getbyticket", "xml", "a ticket sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the outside sign-in page stays"},
    {"old-sign-in", "korp /auth1 getnew", "empty", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"old-sign-in", "korp /auth1 getnew", "emptyobj", "a sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the sign-in screen stays for another try"},
    {"old-sign-in", "korp /auth1 getnew", "html", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"old-sign-in", "korp /auth1 getnew", "xml", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"old-sign-in-every-check", "korp /auth1 getnew", "empty", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"old-sign-in-every-check", "korp /auth1 getnew", "emptyobj", "a sign-in answered 200 without a token opens no session (its mend) and tells nothing, as the sign-in's own rule reads a 200; the sign-in screen stays for another try"},
    {"old-sign-in-every-check", "korp /auth1 getnew", "html", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"old-sign-in-every-check", "korp /auth1 getnew", "xml", "a sign-in answered 200 with no body or no JSON opens no session and tells nothing, by the sign-in's own rule; the sign-in screen stays for another try"},
    {"old-sign-in-every-check", "korp /auth1 getvcode", "empty", "an image code answered 200 with no picture shows none and tells nothing, by the request's own rule; the button stays off without a code"},
    {"old-sign-in-every-check", "korp /auth1 getvcode", "html", "an image code answered 200 with no picture shows none and tells nothing, by the request's own rule; the button stays off without a code"},
    {"old-sign-in-every-check", "korp /auth1 getvcode", "xml", "an image code answered 200 with no picture shows none and tells nothing, by the request's own rule; the button stays off without a code"},
    {"old-sign-in-every-check", "korp /auth1 validatesecuritydevice", "empty", "the device code's check answered 200 with no JSON gives no result and tells nothing, by the check's own rule; the dialog stays"},
    {"old-sign-in-every-check", "korp /auth1 validatesecuritydevice", "html", "the device code's check answered 200 with no JSON gives no result and tells nothing, by the check's own rule; the dialog stays"},
    {"old-sign-in-every-check", "korp /auth1 validatesecuritydevice", "xml", "the device code's check answered 200 with no JSON gives no result and tells nothing, by the check's own rule; the dialog stays"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "empty", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "emptyobj", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "errcode", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "html", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "ok404006", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"old-sign-in-every-check", "korp /user agreedtotermsofuse", "xml", "a consent not taken (no \"ok\") leaves the terms page as it is, nothing told, by the consent's own rule"},
    {"new-external-link", "vlsp /link close", "emptyobj", "a close answered 200 with a body that names no error is only logged, by the close's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link open", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link open", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link open", "html", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link open", "xml", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link set", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link set", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link set", "html", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"new-external-link", "vlsp /link set", "xml", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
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
    {"old-external-link", "vlsp /link close", "emptyobj", "a close answered 200 with a body that names no error is only logged, by the close's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "html", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link open", "xml", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link set", "empty", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link set", "emptyobj", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link set", "html", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
    {"old-external-link", "vlsp /link set", "xml", "a save answered 200 without the link is only logged, by the save's own rule: the settings stay, nothing told"},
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
    {"new-messages-all-read", "korp /message read2", "empty", "a 200 is the marks' success, its body never read (a server may mark them with no body): marks the fault kept from the server are not seen, the reload shows them unread, nothing told"},
    {"old-messages-all-read", "korp /message read2", "empty", "a 200 is the marks' success, its body never read (a server may mark them with no body): marks the fault kept from the server are not seen, the reload shows them unread, nothing told"},
    {"new-delete", "vlsp /file delete", "e404006", "404006 says the entry is gone, as the delete asked: by the delete's own rule nothing is shown, while the fault's server still holds it"},
    {"new-delete", "vlsp /file delete", "ok404006", "404006 says the entry is gone, as the delete asked: by the delete's own rule nothing is shown, while the fault's server still holds it"},
    {"new-external-link", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-external-link", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-external-link", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-favourite-add", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-favourite-add", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-favourite-add", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-favourite-add", "vlsp /favorites add", "empty", "any 200 adds the favourite, its body not read, by its Part: marked and told added"},
    {"new-file-tags", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-file-tags", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-file-tags", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"old-delete", "vlsp /file delete", "e404006", "404006 says the entry is gone, as the delete asked: by the delete's own rule nothing is shown, while the fault's server still holds it"},
    {"old-delete", "vlsp /file delete", "ok404006", "404006 says the entry is gone, as the delete asked: by the delete's own rule nothing is shown, while the fault's server still holds it"},
    {"new-folder-delete", "vlsp /file delete", "e404006", "404006 says the entry is gone, as the delete asked: by the delete's own rule nothing is shown, while the fault's server still holds it"},
    {"new-folder-delete", "vlsp /file delete", "ok404006", "404006 says the entry is gone, as the delete asked: by the delete's own rule nothing is shown, while the fault's server still holds it"},
    {"new-folder-watermark-settings", "vlsp /dir setwatermarkconfig", "emptyobj", "a save answered {} is taken as saved, as any 200 without an error code is (the server answers a save with no body): the server holds nothing"},
    {"new-watermark-settings", "vlsp /file setwatermarkconfig", "emptyobj", "a save answered {} is taken as saved, as any 200 without an error code is (the server answers a save with no body): the server holds nothing"},
    {"new-internal-link-share", "korp /department search", "empty", "a visitor search answered 200 without a body changes nothing, nothing told, by the search's own rule: the visitor cannot be found"},
    {"new-internal-link-share", "korp /department search", "emptyobj", "a visitor search answered \"{}\" found nothing, nothing told, by the search's own rule: the visitor cannot be found"},
    {"new-internal-link-share", "korp /owner get", "empty", "the owners asked answered 200 without a body end the screen's load, nothing told, by the request's own rule"},
    {"new-internal-link-share", "korp /owner set", "empty", "a save answered 200 without a body is not accepted, nothing told, by its Part: the screen stays"},
    {"new-internal-link-share", "korp /perm2 set", "empty", "a save answered 200 without a body is not accepted, nothing told, by its Part: the screen stays"},
    {"new-internal-link-share", "korp /perm2 set", "emptyobj", "a save answered \"{}\" is stored, \"result\" only marking a review, by its Part: told done"},
    {"new-watermark-settings", "korp /owner check", "empty", "the ownership asked answered 200 without a body ends the wait, nothing told, by the request's own rule"},
    {"new-folder-watermark-settings", "korp /owner check", "empty", "the ownership asked answered 200 without a body ends the wait, nothing told, by the request's own rule"},
    {"new-internal-link-by-department", "korp /owner get", "empty", "the owners asked answered 200 without a body end the screen's load, nothing told, by the request's own rule"},
    {"new-internal-link-by-department", "korp /owner set", "empty", "a save answered 200 without a body is not accepted, nothing told, by its Part: the screen stays"},
    {"new-internal-link-by-department", "korp /perm1 set", "empty", "a save answered 200 without a body is not accepted, nothing told, by its Part: the screen stays"},
    {"new-internal-link-by-department", "korp /perm1 set", "emptyobj", "a save answered \"{}\" is stored, \"result\" only marking a review, by its Part: told done"},
    {"old-internal-link-by-department", "korp /owner get", "empty", "the owners asked answered 200 without a body end the screen's load, nothing told, by the request's own rule"},
    {"old-internal-link-by-department", "korp /owner set", "empty", "a save answered 200 without a body is not accepted, nothing told, by its Part: the screen stays"},
    {"old-internal-link-by-department", "korp /perm1 set", "empty", "a save answered 200 without a body is not accepted, nothing told, by its Part: the screen stays"},
    {"old-internal-link-by-department", "korp /perm1 set", "emptyobj", "a save answered \"{}\" is stored, \"result\" only marking a review, by its Part: told done"},
    {"new-recycle-properties", "vlsp /recycle getretentiondays", "emptyobj", "a keeping answered {} is an object and is kept, by the level's own rule: its days read as 0, the properties show 0 days, nothing told"},
    {"new-file-tags", "vlsp /file addtag", "xml", "a tag added by one entry answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it missing, nothing told"},
    {"new-file-tags", "vlsp /file addtag", "html", "a tag added by one entry answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it missing, nothing told"},
    {"new-file-tags", "vlsp /file addtag", "empty", "a tag added by one entry answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it missing, nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "xml", "a tag taken off answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it still there, nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "html", "a tag taken off answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it still there, nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "empty", "a tag taken off answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it still there, nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "xml", "a tag added by one entry answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it missing, nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "html", "a tag added by one entry answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it missing, nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "empty", "a tag added by one entry answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it missing, nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "xml", "a tag taken off answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it still there, nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "html", "a tag taken off answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it still there, nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "empty", "a tag taken off answered 200 with no answer is taken, its body not read, by its own rule: the tags read again show it still there, nothing told"},
    {"new-folder-watermark-settings", "korp /auth1 getconfig", "empty", "the watermark switch answered 200 without an object gives nothing, nothing told, by its Part: the settings do not open"},
    {"new-folder-watermark-settings", "korp /auth1 getconfig", "html", "the watermark switch answered 200 without an object gives nothing, nothing told, by its Part: the settings do not open"},
    {"new-folder-watermark-settings", "korp /auth1 getconfig", "xml", "the watermark switch answered 200 without an object gives nothing, nothing told, by its Part: the settings do not open"},
    {"new-folder-watermark-settings", "vlsp /dir getwatermarkconfig", "empty", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-folder-watermark-settings", "vlsp /dir getwatermarkconfig", "emptyobj", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-folder-watermark-settings", "vlsp /dir getwatermarkconfig", "html", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-folder-watermark-settings", "vlsp /dir getwatermarkconfig", "xml", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "emptyobj", "a lock query answered \"{}\" is a file not locked, by its Part: the lock row locks it"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-lock-and-unlock", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-lock-and-unlock", "korp /autolock trylock", "empty", "a lock attempt answered 200 without an object gives its caller nothing, nothing told, by its Part"},
    {"new-lock-and-unlock", "korp /autolock trylock", "html", "a lock attempt answered 200 without an object gives its caller nothing, nothing told, by its Part"},
    {"new-lock-and-unlock", "korp /autolock trylock", "xml", "a lock attempt answered 200 without an object gives its caller nothing, nothing told, by its Part"},
    {"new-lock-and-unlock", "korp /autolock unlock", "empty", "any 200 unlocks, by the unlock's Part: told unlocked"},
    {"new-move", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-move", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-move", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-rename", "korp /autolock getlockinfo", "empty", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-rename", "korp /autolock getlockinfo", "html", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-rename", "korp /autolock getlockinfo", "xml", "a lock query answered 200 without an object gives the panel no state, nothing told, by its Part: the panel waits"},
    {"new-tags-of-two", "vlsp /dir addtags", "emptyobj", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /dir addtags", "xml", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /dir addtags", "html", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /dir addtags", "empty", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /file addtags", "emptyobj", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /file addtags", "xml", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /file addtags", "html", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-tags-of-two", "vlsp /file addtags", "empty", "tags added to several entries answered 200 without counts are taken as added, counts 0, by their own rule: the run goes on and closes"},
    {"new-watermark-settings", "korp /auth1 getconfig", "empty", "the watermark switch answered 200 without an object gives nothing, nothing told, by its Part: the settings do not open"},
    {"new-watermark-settings", "korp /auth1 getconfig", "html", "the watermark switch answered 200 without an object gives nothing, nothing told, by its Part: the settings do not open"},
    {"new-watermark-settings", "korp /auth1 getconfig", "xml", "the watermark switch answered 200 without an object gives nothing, nothing told, by its Part: the settings do not open"},
    {"new-watermark-settings", "vlsp /file getwatermarkconfig", "empty", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-watermark-settings", "vlsp /file getwatermarkconfig", "emptyobj", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-watermark-settings", "vlsp /file getwatermarkconfig", "html", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"new-watermark-settings", "vlsp /file getwatermarkconfig", "xml", "the watermark settings answered 200 without an object, or with one without the settings, open nothing, nothing told, by their Part"},
    {"old-copy", "vlsp /dir copy", "empty", "any 200 makes the copy, its body not read, by its Part: told done"},
    {"old-copy", "vlsp /dir copy", "emptyobj", "any 200 makes the copy, its body not read, by its Part: told done"},
    // ---- the generations' own screens
    {"new-rename", "vlsp /file rename", "empty", "a rename answered 200 without a body gives nothing back, nothing told, by its Part: the dialog stays"},
    {"new-rename", "vlsp /file rename", "emptyobj", "a rename answered \"{}\" names no renamed entry and gives nothing back, nothing told (its row's mend): the dialog stays"},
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
};

// Routes of the tables that no road of the matrix asks yet: each needs a
// road. A route listed here that a road asks fails the matrix: take it off.
const std::vector<const char*> kRoutesWithoutRoad = {
    "cloud /user/getuserop",  // no screen or service of either generation sends it
    "korp /auth getoauthinfo",  // no screen or service of either generation sends it
    "korp /config getdocwatermarkconfig",  // no screen or service of either generation sends it
    "korp /entrydoc getbytype",  // no screen or service of either generation sends it
    "korp /entrydoc getviews",  // no screen or service of either generation sends it
    "vlsp /link setperm",  // the link settings send "set" and "close" only; nothing sends it
    "vlsp /link settime",  // the link settings send "set" and "close" only; nothing sends it
};

// Reads the mode from the environment at each call. The comparison is exact: unset, empty, "1" or
// "FULL" all leave the cross-section on, and "full" alone turns it off.
bool fullMatrix() {
  const char* mode = std::getenv("CORVANE_FAULT_MATRIX");
  return mode && std::string(mode) == "full";
}

// Puts each line on a row of its own, with the line break before it and not after it, so that the
// text can follow the colon of a failure message directly. Two lines "a" and "b" give a break, "
// a", a break, "    b"; no lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += "\n    " + line;
  return out;
}

// Every route of the tables by name, with its service and row.
const std::map<std::string, std::pair<std::string, RouteRule>>& routesByName() {
  // Built once for the process, as the lookups come from every cell and from the erase in
  // cellRoutes. The map copies the service's name and the row, so its entries do not depend on how
  // long the tables they came from live.
  static const auto all = [] {
    std::map<std::string, std::pair<std::string, RouteRule>> byName;
    // Walks each service's table and names each row by matrixRouteName, the form the lists use,
    // such as "korp /auth1 getnew". emplace keeps the first row where two rows come out with the
    // same name, so the order of a table decides which row's rule faultBelongs is given for that
    // name.
    for (auto& [service, table] : everyServiceRoutes())
      for (RouteRule& row : table.rows()) byName.emplace(matrixRouteName(service, row), std::make_pair(service, row));
    return byName;
  }();
  return all;
}

// Finds a cell by its three names and returns a pointer to the entry in the list, or null when the
// list has none. The pointer serves both as a yes or no and as the way to the entry's own words,
// which the branch for cells not run puts into its report. It stays good as long as the list does,
// and the lists here live as long as the process.
const OpenCell* cellIn(const std::vector<OpenCell>& list, const std::string& road, const std::string& route,
                      const std::string& fault) {
  // A plain scan that stops at the first match. The left sides are std::string, so the names are
  // compared by their characters and not by address, and all three have to match exactly:
  // "new-copy" does not stand for "new-comments", nor a road's name for its cells of another
  // fault.
  for (const OpenCell& cell : list)
    if (road == cell.road && route == cell.route && fault == cell.fault) return &cell;
  return nullptr;
}

// A failing cell as a row of kOpenCells, appended to the file that
// CORVANE_FAULT_MATRIX_REPORT names (tools/fault-matrix reads it).
void reportCell(const std::string& road, const std::string& route, const std::string& fault,
                const std::vector<std::string>& broken) {
  // Without the variable the function does nothing, so the test may call it for each failing cell
  // in an ordinary run. Reporting is apart from judging: it neither fails a test nor keeps one
  // from failing.
  const char* path = std::getenv("CORVANE_FAULT_MATRIX_REPORT");
  if (!path) return;
  std::string seen;
  // Keeps the row short: at most the first three lines are joined with "; ", and a fourth one or
  // more is shown as a closing "; ...". So a, b, c, d gives "a; b; c; ...", a, b gives "a; b", and
  // a single line stands alone.
  for (std::size_t i = 0; i < broken.size() && i < 3; ++i) seen += (i ? "; " : "") + broken[i];
  if (broken.size() > 3) seen += "; ...";
  // Opened for appending at each call and closed at the end of the statement. The rows of one run
  // come from many tests, which may be separate processes, and opening the file afresh for writing
  // would drop the rows already there.
  std::ofstream(path, std::ios::app) << "    {\"" << road << "\", \"" << route << "\", \"" << fault << "\", \""
                                     << seen << "\"},\n";
}

// The routes a road asks without a fault. Every test of the cross-section
// needs those of the roads before its own: each is run once for this build
// of the matrix, and what it asked is kept beside the program for the
// other tests (each its own process).
std::set<std::string> reachedWithoutAFault(const RoadKind& road) {
  // One error code serves the whole function: once finding the program or its time has failed, it
  // stays set, and the checks below then neither read a kept file nor write one. The road is
  // simply run, which costs time and does not change the answer.
  std::error_code ec;
  // On Linux this link names the running executable, whatever the working directory is. Both the
  // place of the kept files and the stamp come from it, so the tests of one build find the same
  // files however they are started.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The program's last write time as a bare number, used as a folder's name. A rebuilt program
  // gets another number and so another folder, which keeps a changed road from being judged by
  // what its older build asked. The folders of earlier builds are not removed here.
  const auto stamp = static_cast<std::uint64_t>(
      ec ? 0 : std::filesystem::last_write_time(program, ec).time_since_epoch().count());
  // One file for a road, for example fault-matrix-reach/<stamp>/new-copy.txt next to the program,
  // with one route on a line. The road's name is used as the file's name as it stands, so it must
  // not hold a slash.
  const std::filesystem::path kept =
      program.parent_path() / "fault-matrix-reach" / std::to_string(stamp) / (std::string(road.name) + ".txt");
  std::set<std::string> reached;
  // A file that does not exist yet leaves the stream false, which is the ordinary first case and
  // leads to the run below.
  if (std::ifstream in(kept); !ec && in) {
    // Routes hold spaces, as in "vlsp /dir copy", so the file is read by whole lines and not by
    // words. Blank lines are left out, as an empty name is no route.
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) reached.insert(line);
    // An empty result counts as no record: the road is then run again instead of being taken for
    // one that asks nothing, which would hand its routes to later roads.
    if (!reached.empty()) return reached;
  }
  CleanRun clean = runClean(road);
  // A run that broke something is not kept, because it may have stopped before asking all its
  // routes; kept, it would shape the cross-section of the other tests until the next build. The
  // caller still gets what this run reached, and a later call runs the road anew.
  if (!clean.broken.empty() || ec) return clean.reached;
  // A failure here needs no branch of its own: the write below then has nowhere to go, the rename
  // fails into the same error code, and the function still returns the routes it has in hand.
  // Keeping them is a saving of time and not a condition of the result.
  std::filesystem::create_directories(kept.parent_path(), ec);
  // Several test processes may find the record missing at the same moment and all run the road.
  // The process id gives each its own partial file, so that two writers do not mix their lines in
  // one.
  const std::filesystem::path partial = kept.string() + "." + std::to_string(::getpid());
  {
    // The inner block closes the stream, and with it writes out what is still buffered, before the
    // rename. Without the block the finished name could for a moment stand for a file that lacks
    // its last routes.
    std::ofstream out(partial);
    for (const auto& route : clean.reached) out << route << "\n";
  }
  // Within one folder the rename puts the file in place in one step, so a reader sees either no
  // record or one that is written to its end, not half a list. When two processes get here for the
  // same road, the later one replaces the earlier one's file.
  std::filesystem::rename(partial, kept, ec);
  return clean.reached;
}

// The parameter is a road's index in roads() and a row of the faults. The index is needed beside
// the road itself, since cellRoutes has to know which roads come before it.
class FaultMatrixTest : public testing::TestWithParam<std::tuple<std::size_t, AnswerFaultRow>> {};

// Whether a list names the cell.
bool listed(const std::string& road, const std::string& route, const std::string& fault) {
  // Asks the three lists in turn and stops at the first that names the cell. It says only that the
  // cell is listed; EveryCellHolds asks the single lists again, as each calls for a different
  // handling.
  return cellIn(kOpenCells, road, route, fault) || cellIn(kUnstableCells, road, route, fault) ||
         cellIn(kCellsNotRun, road, route, fault);
}

// The routes of `reached` whose cells the road runs with the fault: in the
// cross-section only those no earlier road asks, and those of the cells the
// lists name (so that a listed cell that holds is seen in every run). A
// route of no table stays, for the test to name.
std::set<std::string> cellRoutes(std::size_t index, AnswerFault fault, std::set<std::string> reached) {
  // The set came in by value, so the erasing below works on this function's own copy and leaves
  // the caller's record of the run as it was. The test calls this twice, first with the kept
  // routes to see whether it has anything to do, then with those of its own run.
  const char* road = roads()[index].name;
  const char* stem = answerFaultRow(fault).stem;
  // Example: road 2 asks A, B and C, road 0 asks A and road 1 asks B. Then C is left for road 2,
  // and A stays too if a list names road 2 with A and this fault. Road 0 has no earlier road and
  // keeps all it asks. The earlier roads' routes are read from their kept files where there are
  // any, so the first test of a build pays for the runs and the later ones mostly read.
  if (!fullMatrix())
    for (std::size_t earlier = 0; earlier < index; ++earlier)
      for (const std::string& route : reachedWithoutAFault(roads()[earlier]))
        if (!listed(road, route, stem)) reached.erase(route);
  // This second narrowing holds in the full mode too: a fault that does not belong to a route
  // makes no cell there. It looks at the route's service and row, both taken from the tables.
  std::erase_if(reached, [fault](const std::string& route) {
    const auto found = routesByName().find(route);
    // A name the tables do not know gives false here and so stays in the set. Dropping it would
    // hide a request that no table describes; kept, it reaches the test's own assertion and fails
    // there by name.
    return found != routesByName().end() && !faultBelongs(fault, found->second.first, found->second.second);
  });
  return reached;
}

// Runs the road once without a fault, then once more for each of its cells with the fault put on
// that one route, and weighs what broke against the three lists. The run without a fault comes
// first because runCell takes it as an argument and because it tells which routes there are to
// fault.
TEST_P(FaultMatrixTest, EveryCellHolds) {
  const auto& [index, fault] = GetParam();
  // The checked access turns an index outside the list into an exception, which gtest reports as a
  // failure of this test.
  const RoadKind& road = roads().at(index);
  // A road without a cell of this fault runs nothing more than its run
  // without a fault, which FaultMatrixReach holds to.
  if (!fullMatrix() && cellRoutes(index, fault.fault, reachedWithoutAFault(road)).empty())
    GTEST_SKIP() << "every route of " << road.name << " the fault belongs to is met by an earlier road";
  // The road is run here even when its routes are already kept on disk. The file holds the names
  // of the routes and nothing more, while the loop also needs to know which of them answered with
  // an empty object or with no body, and runCell needs the whole record.
  const CleanRun clean = runClean(road);
  // An assertion and not an expectation: a road that already breaks something without a fault
  // would show the same break in its cells, and the blame would fall on the faults.
  ASSERT_TRUE(clean.broken.empty()) << road.name << " without a fault:" << joined(clean.broken);
  // Decided again from this run's own routes, not from the kept ones the skip above looked at, so
  // the cells rest on what the road has just asked.
  for (const std::string& route : cellRoutes(index, fault.fault, clean.reached)) {
    // This is where a route of no table ends up. The assertion stops the test for the road and the
    // fault at once, so cells that come after it in the set are not run until the tables know the
    // route.
    ASSERT_NE(routesByName().find(route), routesByName().end()) << route;
    // A route whose success is "{}" (or no body) cannot be told from its own
    // answer by that body: what the road shows is the server's word.
    if ((fault.fault == AnswerFault::EmptyObject && clean.answeredEmptyObject.count(route)) ||
        (fault.fault == AnswerFault::EmptyBody && clean.answeredNoBody.count(route))) {
      // Nor can such a cell fail: a list that names it names nothing.
      if (listed(road.name, route, fault.stem))
        ADD_FAILURE() << "listed cell is its route's own answer, which the matrix does not run: take it off: "
                      << road.name << " / " << route << " / " << fault.stem;
      // Such a cell is left out without a report, as there is nothing to learn from it. For
      // example, a save whose proper answer has no body looks the same under the "empty" fault as
      // without it, so a road that tells "done" is right in both.
      continue;
    }
    // Asked before runCell, since the point of this list is that the cell is not started at all:
    // one that hangs would take the process and the remaining cells with it. The report carries
    // the words of the list's entry instead of a fresh finding.
    if (const OpenCell* notRun = cellIn(kCellsNotRun, road.name, route, fault.stem)) {
      reportCell(road.name, route, fault.stem, {std::string("not run: ") + notRun->seen});
      continue;
    }
    // Each line in the result names one thing that broke, and an empty result means that the cell
    // holds. Everything below this line is about whether that outcome is the expected one.
    const std::vector<std::string> broken = runCell(road, clean, route, fault.fault);
    const OpenCell* open = cellIn(kOpenCells, road.name, route, fault.stem);
    // Taken before the comparison with the open cells, so that for a cell on this list neither a
    // hold nor a break becomes a failure. A break is still reported, which lets a series of runs
    // show how often it happens.
    if (cellIn(kUnstableCells, road.name, route, fault.stem)) {
      if (!broken.empty()) reportCell(road.name, route, fault.stem, broken);
      continue;
    }
    // There are four outcomes. Holds and not listed: nothing to say. Holds and listed: a failure,
    // so that the list shrinks as the program is mended. Breaks and listed: no failure. Breaks and
    // not listed: a failure with the broken lines. These are added failures and not assertions, so
    // the loop goes on and one run shows the state of all the road's cells.
    if (broken.empty() && open)
      ADD_FAILURE() << "open cell now holds, take it off the list: " << road.name << " / " << route << " / "
                    << fault.stem;
    else if (!broken.empty() && !open)
      ADD_FAILURE() << road.name << " / " << route << " / " << fault.stem << ":" << joined(broken);
    // A cell that breaks is reported whether or not it is listed, so the report file holds the
    // present state in full and not just the news. The lines are those of this run, not the
    // wording kept in the list.
    if (!broken.empty()) reportCell(road.name, route, fault.stem, broken);
  }
}

// The numbers from 0 to one less than the number of roads, in order. They are made from roads()
// itself, so a road added to any of its groups gets its tests without a change here.
std::vector<std::size_t> roadIndices() {
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < roads().size(); ++i) all.push_back(i);
  return all;
}

// Makes one test for each pair of a road and a fault. With three roads and four faults that would
// be twelve, each with its own name, so a filter can pick a single pair and a runner can spread
// them over processes.
INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrixTest,
                         testing::Combine(testing::ValuesIn(roadIndices()), testing::ValuesIn(kAnswerFaults)),
                         [](const auto& info) {
                           // The name is the road's and the fault's stem joined by an underscore,
                           // so that a failing test says what it ran, where gtest's own naming
                           // would give a bare number.
                           std::string name = std::string(roads()[std::get<0>(info.param)].name) + "_" +
                                              std::get<1>(info.param).stem;
                           // gtest takes letters, digits and underscores in such names, and the
                           // roads are written with dashes. "new-sign-in" with "emptyobj" becomes
                           // "new_sign_in_emptyobj". The names must also differ from one another,
                           // so two roads may not differ in a dash against an underscore alone.
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Every route of the tables is asked by some road, so that the matrix
// reaches it: a route without a road fails here until it has one.
TEST(FaultMatrixReach, EveryRouteOfTheTablesIsAskedBySomeRoad) {
  // Gathers the routes of all roads into one set. The roads are run here directly, without the
  // kept files, so this test judges what they ask now, and it is also the place where a road
  // without any cell of its own is still held to a run without a break.
  std::set<std::string> reached;
  for (const RoadKind& road : roads()) {
    const CleanRun clean = runClean(road);
    // An expectation, so that one broken road does not hide the others. A road that stopped early
    // may however leave some of its routes unasked, and those then show up again below as routes
    // no road asks: look at this failure first.
    EXPECT_TRUE(clean.broken.empty()) << road.name << " without a fault:" << joined(clean.broken);
    reached.insert(clean.reached.begin(), clean.reached.end());
  }
  // Inside this test the name stands for the set of routes excused by kRoutesWithoutRoad and hides
  // the function of the same name, which asks about cells.
  std::set<std::string> listed;
  for (const char* route : kRoutesWithoutRoad) {
    listed.insert(route);
    // Holds the list to the truth in both directions. An entry has to be a route of the tables, so
    // that one renamed or removed there does not linger here, and no road may ask it, so that the
    // excuse ends once a road exists.
    EXPECT_TRUE(routesByName().count(route)) << "no route " << route << " in the tables";
    EXPECT_FALSE(reached.count(route)) << route << " is asked by a road now: take it off the list";
  }
  std::string unlisted;
  // What is left after taking away the routes asked and those excused. The names are collected
  // first and shown in one failure, each in quotes with a comma, the form in which
  // kRoutesWithoutRoad holds its rows.
  for (const auto& [route, row] : routesByName())
    if (!reached.count(route) && !listed.count(route)) unlisted += "\n    \"" + route + "\",";
  EXPECT_TRUE(unlisted.empty()) << "routes no road asks:" << unlisted;
}

// Every open cell names a road, a route and a fault of the matrix.
TEST(FaultMatrixReach, OpenCellsNameCellsOfTheMatrix) {
  // A copy of the first list with the other two added, so that the same checks run over all
  // entries. The cells are compared by name, so a misspelt road, route or fault would match
  // nothing in EveryCellHolds and its entry would have no effect; here it fails.
  std::vector<OpenCell> all = kOpenCells;
  all.insert(all.end(), kUnstableCells.begin(), kUnstableCells.end());
  all.insert(all.end(), kCellsNotRun.begin(), kCellsNotRun.end());
  for (const OpenCell& cell : all) {
    // Counts the lists that hold the cell, not the rows. An entry comes from one of them, so the
    // count is at least 1, and 2 or 3 means that the lists disagree about it. EveryCellHolds would
    // then follow whichever list it asks first: not run, then unstable, then open.
    const int lists = (cellIn(kOpenCells, cell.road, cell.route, cell.fault) ? 1 : 0) +
                      (cellIn(kUnstableCells, cell.road, cell.route, cell.fault) ? 1 : 0) +
                      (cellIn(kCellsNotRun, cell.road, cell.route, cell.fault) ? 1 : 0);
    EXPECT_EQ(lists, 1) << cell.road << " / " << cell.route << " / " << cell.fault << " is on more than one list";
    // The three parts are checked apart and each prints its own name, so the failure shows which
    // part of the entry is wrong. The names are made into std::string to compare their characters
    // rather than their addresses.
    bool road = false;
    for (const RoadKind& r : roads()) road = road || std::string(r.name) == cell.road;
    bool fault = false;
    for (const auto& row : kAnswerFaults) fault = fault || std::string(row.stem) == cell.fault;
    EXPECT_TRUE(road) << cell.road;
    EXPECT_TRUE(fault) << cell.fault;
    EXPECT_TRUE(routesByName().count(cell.route)) << cell.route;
  }
}

// A road that breaks one invariant besides whatever the fault does: for
// showing that a cell of a silent route still fails on it.
enum class Break { ShowsDone, LeavesAFile, NeverRests, AsksAgain, TakesMemory, WritesDisk };

// Wraps a working road and passes its calls on, adding the one misbehaviour that the Break value
// chooses. As the rest is the real road's doing, a line that appears for the wrapped road and not
// for the bare one comes from that misbehaviour. The wrapper owns the road inside and lives as
// long as it.
class BrokenRoad : public MatrixRoad {
 public:
  BrokenRoad(std::unique_ptr<MatrixRoad> road, Break what) : road_(std::move(road)), what_(what) {}
  // Takes away the file that LeavesAFile wrote, so that it does not lie in the way of a later run
  // in the same process. For the other breaks the path is empty and nothing is removed. The form
  // with an error code is used because a destructor must not throw, and a file already gone is no
  // trouble.
  ~BrokenRoad() override {
    std::error_code ec;
    if (!left_.empty()) std::filesystem::remove(left_, ec);
  }
  std::vector<MatrixService> services() override { return road_->services(); }
  // The real road is started first in every case, so the faulted request goes out as it does
  // without the wrapper, and the break comes on top of it.
  void start() override {
    road_->start();
    // Starts the real road twelve more times, thirteen in all, so that its requests are repeated
    // far more often than one run asks them. The cell is expected to name the route that was asked
    // too often.
    if (what_ == Break::AsksAgain)
      for (int again = 0; again < kAsks; ++again) road_->start();
    // The path is noted before the file is written, so the destructor knows what to remove. The
    // file stays there while the cell is judged; its name is what the expected line "left
    // broken-road.part" repeats.
    if (what_ == Break::LeavesAFile) {
      left_ = (std::filesystem::path(ns::Sandbox::temporaryDirectory()) / "broken-road.part").string();
      std::ofstream(left_) << "partial";
    }
    // Takes the cap and 64 MiB more (64u << 20 is 67,108,864 bytes), so the amount is past the
    // bound whatever the cap is and needs no change when the cap does.
    if (what_ == Break::TakesMemory) {
      const std::size_t held = memoryCapBytes() + (64u << 20);
      held_.reset(new char[held]);
      // Writing to the block is what makes it count: Linux gives a process real pages when they
      // are first touched, so memory that is merely asked for may not show in its resident size.
      // The block is held in a member and not a local, so that it is still there when the memory
      // is measured.
      std::memset(held_.get(), 1, held);
    }
    // Writes the allowed slack, in whole MiB, and 64 MiB on top, in chunks of 1 MiB (1u << 20
    // bytes). A slack of 16 MiB, say, would give 16 + 64 = 80 chunks. The count follows
    // kDiskSlackBytes, so it stays past the bound when that changes.
    if (what_ == Break::WritesDisk) {
      // Past any bound a cell may write, and gone at once: only the count
      // of what reached the disk shows it.
      const std::string path = (std::filesystem::path(ns::Sandbox::temporaryDirectory()) / "broken-road.fill").string();
      const std::string chunk(1u << 20, 'd');
      {
        // The block around the stream closes it before the file is removed, so that the buffered
        // rest is handed over to the system too and the whole amount counts as written.
        std::ofstream fill(path, std::ios::binary);
        for (std::uint64_t n = 0; n < ((kDiskSlackBytes >> 20) + 64); ++n) fill.write(chunk.data(), chunk.size());
      }
      std::error_code ec;
      // With the file gone the cell cannot fail for a file left behind. That keeps this break
      // apart from LeavesAFile and makes the expected line "wrote" speak for the count of bytes
      // alone.
      std::filesystem::remove(path, ec);
    }
  }
  // For NeverRests the answer is false without asking the real road, however long the caller
  // waits, so the cell has to end by its own limit on waiting. For the other breaks the real road
  // decides.
  bool settled() override { return what_ != Break::NeverRests && road_->settled(); }
  // Takes the real road's outcome and, for ShowsDone, sets the one flag that claims success. The
  // other fields stay as they were, so what the cell objects to is a "done" told without the thing
  // being done.
  RoadOutcome outcome() override {
    RoadOutcome out = road_->outcome();
    if (what_ == Break::ShowsDone) out.toldDone = true;
    return out;
  }

 private:
  static constexpr int kAsks = 12;
  std::unique_ptr<MatrixRoad> road_;
  Break what_;
  // Empty unless LeavesAFile wrote its file; the destructor goes by that.
  std::string left_;
  // Holds the block of TakesMemory until the wrapper goes, and is null for the other breaks.
  // Freeing it with the wrapper gives the memory back before the next break is tried.
  std::unique_ptr<char[]> held_;
};

// Looks a road up by name and returns the entry of roads() itself, not a copy, so the reference
// may be kept. A name that is not there throws, and gtest makes a failure of it with the name in
// the message; a null to check would be easier to overlook.
const RoadKind& roadNamed(const std::string& name) {
  for (const RoadKind& road : roads())
    if (road.name == name) return road;
  throw std::logic_error("no road " + name);
}

// Asks whether one of the lines begins with the given text. Only the beginning is compared, as the
// rest of such a line may carry numbers or names that change from run to run. No lines give false,
// and an empty text would match any line.
bool anyStartsWith(const std::vector<std::string>& lines, const std::string& start) {
  // rfind with position 0 can match at the very start alone, so it is a test for a prefix that
  // does not search the rest of the line: "wrote" matches "wrote 80" and not "it wrote 80".
  for (const auto& line : lines)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// A route a road declares silent spares its cells the telling only: the
// fault there goes untold and holds, the same cell without the declaration
// fails for it, and with any other invariant broken the cell fails.
TEST(FaultMatrixSilentRoutes, ACellOfASilentRouteHoldsUntoldAndFailsOnEveryOtherInvariant) {
  // A real road that declares a silent route, chosen by name. The three assertions that follow are
  // the ground the test stands on: the route is still declared silent, the road runs without a
  // break, and it does ask the route. If one fails, the later results would say nothing about
  // silence.
  const RoadKind& road = roadNamed("new-update-download");
  const std::string route = "korp /update check";
  ASSERT_TRUE(road.silentRoutes.count(route));
  const CleanRun clean = runClean(road);
  ASSERT_TRUE(clean.broken.empty()) << joined(clean.broken);
  ASSERT_TRUE(clean.reached.count(route));
  // The first half of the claim: with the declaration in place the faulted cell gives no broken
  // line at all, though the road tells nothing of the fault.
  EXPECT_TRUE(runCell(road, clean, route, AnswerFault::ErrcodeWithOK).empty());

  // A copy with the declaration taken out, while the list in roads() stays as it is for the other
  // tests. The run without a fault can be used again, since the copy makes the same road and
  // differs only in what is expected of it.
  RoadKind unsilenced = road;
  unsilenced.silentRoutes.clear();
  // The same cell and the same fault now have to give a line that begins with "not done". This
  // shows that the cell above held because of the declaration, and not because the fault went by
  // without effect.
  EXPECT_TRUE(anyStartsWith(runCell(unsilenced, clean, route, AnswerFault::ErrcodeWithOK), "not done"));

  // Pairs each break with the beginning of the line it should bring. For AsksAgain that is the
  // route's own name, taken as a pointer into the string above, which outlives the array. A new
  // value of Break needs a row here, as nothing else makes the test try it.
  const std::pair<Break, const char*> breaks[] = {
      {Break::ShowsDone, "told done without"}, {Break::LeavesAFile, "left broken-road.part"},
      {Break::NeverRests, "not at rest"},      {Break::AsksAgain, route.c_str()},
      {Break::TakesMemory, "memory rose"},      {Break::WritesDisk, "wrote"},
  };
  for (const auto& [what, seen] : breaks) {
    // A fresh copy for each break, with the silent route still declared. The missing telling is
    // therefore excused, and the expected line has to come from the break alone.
    RoadKind broken = road;
    // Makes the real road through the original's maker and wraps it. The maker has to be that of
    // road and not of the copy, whose own maker is this very function and would call itself
    // without end. road is an entry of the static list, so holding it by reference is sound, and
    // the break is taken by value.
    broken.make = [&road, what] { return std::make_unique<BrokenRoad>(road.make(), what); };
    const std::vector<std::string> lines = runCell(broken, clean, route, AnswerFault::ErrcodeWithOK);
    // Asks for the expected line among the others and not for it alone, since one misbehaviour may
    // well upset a second rule. When it is missing, the message shows the beginning looked for and
    // all the lines that did come.
    EXPECT_TRUE(anyStartsWith(lines, seen)) << seen << ":" << joined(lines);
  }
}

}  // namespace
