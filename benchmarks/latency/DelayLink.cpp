// delay-link: a point-to-point link between two network namespaces that
// holds each packet for a set time each way, at a set rate, for measuring
// the program across a round trip where the kernel has no delaying queue of
// its own. It makes one TUN device in each namespace (both named NAME) and
// copies every IP packet that one side's kernel sends out of it into the
// other side's, once the packet has waited its turn on the link (its bytes
// at the rate, after the packets before it) and then the delay. The caller
// gives each device its address and brings it up; the devices go when the
// program ends. Prints "ready" on a line of its own once both devices exist,
// then runs until killed (SIGTERM or SIGINT end it cleanly).
//
//   delay-link [--delay-ms MS] [--rate-mbit MBIT] [--name NAME] NETNS_A NETNS_B
//
// NETNS_A and NETNS_B are the namespaces' files (/run/netns/NAME for those
// made by "ip netns add"). The delay is one way (a round trip takes twice
// it); 0 passes packets on as they come. A packet that would wait behind more
// than kQueueLimit bytes on its way is dropped, as a router's full queue
// drops it. Needs the right to make network devices in both namespaces.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxPacket = 65536;
// Bytes one direction holds at most (waiting for the rate and in the delay):
// a few times what a gigabit link carries in a 50 ms round trip.
constexpr std::size_t kQueueLimit = 32u << 20;

volatile std::sig_atomic_t gStop = 0;

void stop(int) { gStop = 1; }

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "delay-link: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

long long nowNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A TUN device NAME (IP packets, no extra header) in the namespace of that
// file; this thread stays in it afterwards.
int tunIn(const std::string& netns, const std::string& name) {
  const int ns = ::open(netns.c_str(), O_RDONLY | O_CLOEXEC);
  if (ns < 0) fail("cannot open " + netns);
  if (::setns(ns, CLONE_NEWNET) != 0) fail("cannot enter " + netns);
  ::close(ns);
  const int fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail("cannot open /dev/net/tun");
  ifreq ifr{};
  ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::snprintf(ifr.ifr_name, IFNAMSIZ, "%s", name.c_str());
  if (::ioctl(fd, TUNSETIFF, &ifr) != 0) fail("cannot make " + name + " in " + netns);
  return fd;
}

// One direction of the link: packets read from one device, each with the
// time it may be written to the other.
struct Direction {
  int from = -1, to = -1;
  struct Held {
    long long due = 0;
    std::vector<unsigned char> bytes;
  };
  std::deque<Held> held;
  std::size_t heldBytes = 0;
  long long linkFreeAt = 0;  // when the link has sent the packets before
  unsigned long long dropped = 0;

  // Reads what the kernel has sent out of `from`.
  void take(long long delay, double nanosPerByte) {
    unsigned char buf[kMaxPacket];
    for (;;) {
      const ssize_t n = ::read(from, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // EAGAIN: nothing more for now
      const auto size = static_cast<std::size_t>(n);
      if (heldBytes + size > kQueueLimit) {
        ++dropped;
        continue;
      }
      const long long now = nowNanos();
      linkFreeAt = std::max(linkFreeAt, now) + static_cast<long long>(nanosPerByte * static_cast<double>(size));
      held.push_back({linkFreeAt + delay, std::vector<unsigned char>(buf, buf + n)});
      heldBytes += size;
    }
  }

  // Writes every packet that is due into `to`: the delay and the rate keep
  // them in order, so the first is always the earliest.
  void give(long long now) {
    while (!held.empty() && held.front().due <= now) {
      const auto& p = held.front().bytes;
      // A packet the receiving side cannot take now is lost, as on a wire.
      [[maybe_unused]] const ssize_t n = ::write(to, p.data(), p.size());
      heldBytes -= p.size();
      held.pop_front();
    }
  }
};

void usage() {
  std::fprintf(stderr, "usage: delay-link [--delay-ms MS] [--rate-mbit MBIT] [--name NAME] NETNS_A NETNS_B\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  double delayMs = 25;
  double rateMbit = 1000;
  std::string name = "delay0";
  std::vector<std::string> namespaces;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage();
      return argv[++i];
    };
    if (a == "--delay-ms") {
      delayMs = std::atof(value().c_str());
    } else if (a == "--rate-mbit") {
      rateMbit = std::atof(value().c_str());
    } else if (a == "--name") {
      name = value();
    } else if (!a.empty() && a[0] == '-') {
      usage();
    } else {
      namespaces.push_back(a);
    }
  }
  if (namespaces.size() != 2 || delayMs < 0 || rateMbit <= 0 || name.empty() || name.size() >= IFNAMSIZ) usage();

  const int a = tunIn(namespaces[0], name);
  const int b = tunIn(namespaces[1], name);
  struct sigaction onStop{};
  onStop.sa_handler = stop;
  sigaction(SIGTERM, &onStop, nullptr);
  sigaction(SIGINT, &onStop, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);

  const auto delay = static_cast<long long>(delayMs * 1e6);
  const double nanosPerByte = 8e3 / rateMbit;
  Direction there, back;
  there.from = back.to = a;
  there.to = back.from = b;
  while (!gStop) {
    const long long now = nowNanos();
    there.give(now);
    back.give(now);
    long long next = -1;
    for (const Direction* d : {&there, &back})
      if (!d->held.empty() && (next < 0 || d->held.front().due < next)) next = d->held.front().due;
    timespec wait{};
    timespec* bound = nullptr;
    if (next >= 0) {
      const long long in = std::max(0LL, next - nowNanos());
      wait.tv_sec = static_cast<time_t>(in / 1000000000LL);
      wait.tv_nsec = static_cast<long>(in % 1000000000LL);
      bound = &wait;
    }
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    if (::ppoll(fds, 2, bound, nullptr) < 0 && errno != EINTR) fail("poll");
    if (fds[0].revents & POLLIN) there.take(delay, nanosPerByte);
    if (fds[1].revents & POLLIN) back.take(delay, nanosPerByte);
  }
  if (there.dropped || back.dropped)
    std::fprintf(stderr, "delay-link: dropped %llu and %llu packets on full queues\n", there.dropped, back.dropped);
  return 0;
}
