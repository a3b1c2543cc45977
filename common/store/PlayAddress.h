// The addresses audio and video documents are played from online, without
// downloading them first: three forms, by the server's version.
//
// Every value in a query is percent-encoded with the unreserved set plus ":"
// and "/", so document ids and hosts come out as they are written and no
// value can add a key. The HLS form's "q" is a JSON object written in its
// own encoding, its document id and host encoded the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace PlayAddress {

// What the addresses name of the session.
struct Session {
  bool useHttps = false;
  std::string ipAddress;
  std::uint64_t filePort = 0;  // the file service's port
  std::string userID;
  std::string tokenID;
};

enum class Form { Current, StreamingHost, HLS };

// The last server version served by the streaming host's addresses.
inline constexpr const char* kLastStreamingHostVersion = "5.0.12-20170413-5571";

// ".../v1/file?method=play&..." on the file service's port.
std::string currentForm(const Session& session, const std::string& docid, bool objectStorageHttps);
// ".../api/vlshttp/file?method=play&...&&docid=..." on the play port.
std::string streamingHostForm(const Session& session, const std::string& playPort, const std::string& docid,
                              bool objectStorageHttps);
// ".../api/vlshttp/file?method=play&...&q=<json>.m3u8" on the play port.
std::string hlsForm(const Session& session, const std::string& playPort, const std::string& docid,
                    bool objectStorageHttps);
// The HLS form's "q": {"docid":id,"reqhost":host,"usehttps":flag} encoded.
std::string hlsQueryValue(const std::string& docid, const std::string& host, bool objectStorageHttps);

// "4443" for the cloud edition, "80" otherwise.
std::string defaultPlayPort(bool cloudEdition);
// The streaming-host answer's "https_port" (https) or "port", text or
// number; the default when the answer or the key is missing or the value
// is not a port number.
std::string playPortFromAnswer(const std::optional<ns::Value>& answer, bool useHttps, const std::string& fallback);

// The form a configuration's "server_version" asks for: none, or one that
// is empty without its "." and "-", plays over HLS.
Form formForServerVersion(const std::optional<std::string>& version);

// The address of the played document by the configuration answer (its
// "server_version" picks the form, its "https" the object storage's
// scheme) on the streaming host's port.
std::string addressForConfiguration(const Session& session, const std::optional<ns::Dictionary>& config,
                                    const std::string& playPort, const std::string& docid);

// The three synchronous asks behind an online video's address, each waited
// for at most its request's time-out by the store that hands it in.
struct VideoAsks {
  // The play information ("docid" of what plays), nothing on a failure.
  std::function<std::optional<ns::Value>()> playInfo;
  // The streaming host's ports, nothing on a failure.
  std::function<std::optional<ns::Value>()> hostInfo;
  // The server's configuration, nothing on a failure.
  std::function<std::optional<ns::Dictionary>()> serverConfig;
};

// getVideoOnlineUrlForDocRelation:WithOD: the play information, then the
// port and the configuration, the address by the server's version; nothing
// when there is nothing to play (no play information or no "docid" in it),
// and then nothing more is asked.
std::optional<std::string> videoOnlineAddress(const VideoAsks& asks, const std::function<Session()>& session,
                                              bool cloudEdition);

}  // namespace PlayAddress
