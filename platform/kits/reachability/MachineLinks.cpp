/*
 * Reads the machine's network interfaces, decides from them whether the network is reachable, and
 * waits for the kernel to report a change. The watcher sleeps on a routing socket and a wake
 * descriptor together, so a change or an interrupt from another thread ends the wait. A change
 * carries no details: the caller reads the interfaces again. If the socket cannot be had, reading
 * still works and only waiting is refused.
 */
#include "platform/kits/reachability/MachineLinks.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>

#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"

namespace kit {

// Tells whether an address can be used past the local link; text that is neither IPv4 nor IPv6
// gives false.
bool routesBeyondItsLink(const std::string& address) {
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    const std::uint32_t a = ntohl(v4.s_addr);
    return a != 0 && (a >> 16) != 0xA9FE;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  const std::uint8_t* b = v6.s6_addr;
  // Compares the first ten bits, as the range is fe80::/10: febf:: is still inside, fec0:: is not.
  const bool linkLocal = b[0] == 0xFE && (b[1] & 0xC0) == 0x80;
  return !linkLocal && !IN6_IS_ADDR_UNSPECIFIED(&v6);
}

// One usable address on one running interface is enough. The kind of link is not examined, so a
// wired one gives the same status.
NetworkStatus statusOfInterfaces(const std::vector<MachineInterface>& interfaces) {
  for (const MachineInterface& i : interfaces) {
    if (!i.up || !i.running || i.loopback) continue;
    for (const std::string& address : i.addresses)
      if (routesBeyondItsLink(address)) return kNetworkReachableViaWiFi;
  }
  return kNetworkNotReachable;
}

namespace {

class KernelLinks : public MachineLinks {
 public:
  // Takes over both descriptors and closes them at the end; -1 stands for one that could not be
  // opened.
  KernelLinks(int socket, int wake) : socket_(socket), wake_(wake) {}
  ~KernelLinks() override {
    if (socket_ >= 0) ::close(socket_);
    if (wake_ >= 0) ::close(wake_);
  }

  std::vector<MachineInterface> interfaces() override {
    ifaddrs* list = nullptr;
    // A failed read looks like a machine without interfaces, hence not reachable.
    if (getifaddrs(&list) != 0) return {};
    std::map<std::string, MachineInterface> byName;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_name) continue;
      // The system lists an interface once per address, so entries are merged by name: eth0 with
      // an IPv4 and an IPv6 address becomes one interface with two addresses.
      MachineInterface& one = byName[i->ifa_name];
      one.name = i->ifa_name;
      one.up = one.up || (i->ifa_flags & IFF_UP);
      one.running = one.running || (i->ifa_flags & IFF_RUNNING);
      one.loopback = one.loopback || (i->ifa_flags & IFF_LOOPBACK);
      // An entry may have no address at all; its flags still count.
      const int family = i->ifa_addr ? i->ifa_addr->sa_family : AF_UNSPEC;
      char text[INET6_ADDRSTRLEN] = {};
      const void* bytes = family == AF_INET    ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr)
                          : family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr)
                                               : nullptr;
      if (bytes && ::inet_ntop(family, bytes, text, sizeof text)) one.addresses.emplace_back(text);
    }
    freeifaddrs(list);
    std::vector<MachineInterface> all;
    for (auto& [name, one] : byName) all.push_back(std::move(one));
    return all;
  }

  bool waitForChange() override {
    if (socket_ < 0 || wake_ < 0) return false;
    for (;;) {
      pollfd fds[2] = {{wake_, POLLIN, 0}, {socket_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        ns::Log("network watch: poll failed (errno " + std::to_string(errno) + ")");
        return false;
      }
      // Checked first, so an interrupt wins over news. The wake counter is never read back, so
      // after one interrupt every later wait returns false at once.
      if (fds[0].revents) return false;
      if (fds[1].revents & (POLLERR | POLLNVAL)) return false;
      // Messages from other senders alone do not end the wait.
      if (drainKernelNews()) return true;
    }
  }

  void interrupt() override {
    if (wake_ < 0) return;
    // An eventfd takes writes of eight bytes, hence the 64-bit value.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
  }

 private:
  // Reads all the socket holds; true when any of it came from the kernel
  // (another process may send to the group's address; its word is not
  // taken). A queue that overflowed lost news: that is a change too.
  bool drainKernelNews() {
    bool news = false;
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
      sockaddr_nl from{};
      socklen_t length = sizeof from;
      // Only the sender matters; the message itself is not parsed, so a cut-off one does no harm.
      // The socket does not block, which is what ends this loop.
      const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == ENOBUFS) {
          news = true;
          continue;
        }
        return news;  // EAGAIN: all read
      }
      if (n == 0) return news;
      if (length == sizeof from && from.nl_family == AF_NETLINK && from.nl_pid == 0) news = true;
    }
  }

  int socket_;
  int wake_;
};

}  // namespace

std::unique_ptr<MachineLinks> kernelLinks() {
  int s = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (s < 0) {
    ns::Log("network watch: no routing socket (errno " + std::to_string(errno) + "); the network is read when asked");
  } else {
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ns::Log("network watch: the routing socket refused the link groups (errno " + std::to_string(errno) +
              "); the network is read when asked");
      ::close(s);
      // Keeps the closed descriptor from being closed again by the destructor, and makes
      // waitForChange return false.
      s = -1;
    }
  }
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return std::make_unique<KernelLinks>(s, wake);
}

}  // namespace kit
