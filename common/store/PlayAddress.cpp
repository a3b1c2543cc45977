/*
 * Builds play addresses by joining strings and keeps no state between calls. videoOnlineAddress
 * gathers the server's answers and passes them to addressForConfiguration, where
 * formForServerVersion picks one of the three builders. Query values pass through encoded(), and
 * the play port is checked by playPortFromAnswer and then encoded by portText.
 */
#include "common/store/PlayAddress.h"

#include "common/helpers/PXUtility.h"
#include "platform/foundation/URL.h"

namespace PlayAddress {

namespace {

// Ids ("gns://A/B") and hosts keep their ":" and "/"; "&", "=", "?", "#",
// "%" and the rest are encoded.
std::string encoded(const std::string& value) {
  static const ns::URLCharacterSet allowed = ns::URLCharacterSet::URLUnreservedCharacterSet().adding(":/");
  return ns::percentEncode(value, allowed);
}

// A port comes from the server's answer: it stays inside the authority.
std::string portText(const std::string& port) {
  // Without ":" and "/" in the allowed set, "80/x" would become "80%2Fx" and could not begin a
  // path.
  return ns::percentEncode(port, ns::URLCharacterSet::URLUnreservedCharacterSet());
}

std::string scheme(const Session& session) { return session.useHttps ? "https" : "http"; }
const char* flag(bool on) { return on ? "true" : "false"; }

std::string sessionPart(const Session& session) {
  return "userid=" + encoded(session.userID) + "&tokenid=" + encoded(session.tokenID);
}

}  // namespace

// Two separate choices: session.useHttps sets the scheme of this address, while objectStorageHttps
// is only passed on as "usehttps".
std::string currentForm(const Session& session, const std::string& docid, bool objectStorageHttps) {
  return scheme(session) + "://" + session.ipAddress + ":" + std::to_string(session.filePort) +
         "/v1/file?method=play&" + sessionPart(session) + "&docid=" + encoded(docid) +
         "&reqhost=" + encoded(session.ipAddress) + "&usehttps=" + flag(objectStorageHttps);
}

std::string streamingHostForm(const Session& session, const std::string& playPort, const std::string& docid,
                              bool objectStorageHttps) {
  // The doubled "&" before "docid" is what these servers were always sent.
  return scheme(session) + "://" + session.ipAddress + ":" + portText(playPort) +
         "/api/vlshttp/file?method=play&" + sessionPart(session) + "&&docid=" + encoded(docid) +
         "&reqhost=" + encoded(session.ipAddress) + "&usehttps=" + flag(objectStorageHttps);
}

std::string hlsQueryValue(const std::string& docid, const std::string& host, bool objectStorageHttps) {
  return std::string("%7B") + "%22docid%22%3A%22" + encoded(docid) + "%22" + "," + "%22reqhost%22%3A%22" +
         encoded(host) + "%22" + "," + "%22usehttps%22%3A" + flag(objectStorageHttps) + "%7D";
}

std::string hlsForm(const Session& session, const std::string& playPort, const std::string& docid,
                    bool objectStorageHttps) {
  return scheme(session) + "://" + session.ipAddress + ":" + portText(playPort) +
         "/api/vlshttp/file?method=play&" + sessionPart(session) +
         "&q=" + hlsQueryValue(docid, session.ipAddress, objectStorageHttps) + ".m3u8";
}

std::string defaultPlayPort(bool cloudEdition) { return cloudEdition ? "4443" : "80"; }

std::string playPortFromAnswer(const std::optional<ns::Value>& answer, bool useHttps, const std::string& fallback) {
  if (!answer || !answer->isDictionary()) return fallback;
  // The key follows the session's scheme, since that scheme is put before the port. A number is
  // turned into text and meets the same check as a string: 8080 gives "8080", while "80a",
  // "123456" and a boolean give the fallback.
  const ns::Value port = answer->dictionary().get(useHttps ? "https_port" : "port");
  std::string text;
  if (port.isString()) text = port.string();
  else if (port.isNumber() && !port.isBool()) text = port.stringValue();
  // Only digits: a port is the one part of the authority the server writes.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return text;
}

Form formForServerVersion(const std::optional<std::string>& version) {
  if (!version) return Form::HLS;
  // Serves only the emptiness test, so "" and ".-" mean HLS. The comparison below gets the version
  // as it was written, separators included.
  std::string stripped;
  for (char c : *version)
    if (c != '.' && c != '-') stripped += c;
  if (stripped.empty()) return Form::HLS;
  return PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(version, std::string(kLastStreamingHostVersion))
             ? Form::Current
             : Form::StreamingHost;
}

}  // namespace PlayAddress

std::string PlayAddress::addressForConfiguration(const Session& session, const std::optional<ns::Dictionary>& config,
                                                 const std::string& playPort, const std::string& docid) {
  // Without a configuration this is false and the version stays unset, which leads to the HLS
  // form. A "server_version" that is not a string counts as unset too.
  const bool objectStorageHttps = config && config->get("https").boolValue();
  std::optional<std::string> version;
  if (config && config->get("server_version").isString()) version = config->get("server_version").string();
  switch (formForServerVersion(version)) {
    case Form::Current: return currentForm(session, docid, objectStorageHttps);
    case Form::StreamingHost: return streamingHostForm(session, playPort, docid, objectStorageHttps);
    case Form::HLS: return hlsForm(session, playPort, docid, objectStorageHttps);
  }
  // Every enumerator returns above; this only gives the function a value for a Form outside them.
  return {};
}

// Only missing play information ends the call with nothing. Without host information the default
// port is used, and without a configuration the HLS form.
std::optional<std::string> PlayAddress::videoOnlineAddress(const VideoAsks& asks,
                                                           const std::function<Session()>& session,
                                                           bool cloudEdition) {
  std::optional<ns::Value> info = asks.playInfo();
  // Nothing to play: the request has told the user why.
  if (!info || !info->isDictionary()) return std::nullopt;
  // The address names the id from the answer, which is the document that actually plays.
  const ns::Value playedId = info->dictionary().get("docid");
  if (!playedId.isString() || playedId.string().empty()) return std::nullopt;

  std::optional<ns::Value> host = asks.hostInfo();
  // Read after the first two asks, so the address carries the session's values as they stand then.
  // The configuration is asked for last, in the call below.
  const Session current = session();
  const std::string port = playPortFromAnswer(host, current.useHttps, defaultPlayPort(cloudEdition));
  return addressForConfiguration(current, asks.serverConfig(), port, playedId.string());
}
