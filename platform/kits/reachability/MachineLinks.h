// Where the reachability monitor learns of the machine's own network: its
// interfaces as they stand, and a wait for the news that they changed. The
// kernel's routing socket is the machine's; a test hands the monitor a
// source of its own (Reachability::useMachineLinks).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kit {

enum NetworkStatus : int;

// One interface of the machine.
struct MachineInterface {
  std::string name;
  bool up = false;       // switched on
  bool running = false;  // its link is there (a carrier)
  bool loopback = false;
  // Its IPv4 and IPv6 addresses, as text ("192.0.2.7", "fe80::1").
  std::vector<std::string> addresses;
};

// Whether an address may carry traffic past its own link: not a link-local
// (169.254.0.0/16, fe80::/10) or unspecified one, nor text that is no
// address.
bool routesBeyondItsLink(const std::string& address);

// What the machine's interfaces make of the internet: reachable, as Wi-Fi,
// when an interface other than the loopback is up, has its link and an
// address that routes beyond it; a machine with its loopback alone, or with
// links that hold only link-local addresses, is offline.
NetworkStatus statusOfInterfaces(const std::vector<MachineInterface>& interfaces);

class MachineLinks {
 public:
  virtual ~MachineLinks() = default;
  // The interfaces now, as the thread that asks sees the machine.
  virtual std::vector<MachineInterface> interfaces() = 0;
  // Blocks until the links or addresses may have changed (true), or until
  // interrupt() is called or the source can tell nothing more (false).
  virtual bool waitForChange() = 0;
  // From any thread: the wait ends with false, now and from then on.
  virtual void interrupt() = 0;
};

// The kernel's news of links and addresses, read from a routing socket made
// here (in the network of the thread that makes it). Where the machine gives
// no such socket, its wait ends at once and the interfaces are only read
// when asked.
std::unique_ptr<MachineLinks> kernelLinks();

}  // namespace kit
