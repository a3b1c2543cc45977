// A peer in the process itself (a local server's thread) works on an answer
// while one lives: the network is not silent, however long that takes on a
// busy machine, so the virtual clock's network rule (Clock.h) moves no clock
// to a time-out meanwhile. A peer that keeps a request unanswered on purpose
// holds none while it does.
#pragma once

namespace ns {

class PeerAnswering {
 public:
  PeerAnswering();
  ~PeerAnswering();
  PeerAnswering(const PeerAnswering&) = delete;
  PeerAnswering& operator=(const PeerAnswering&) = delete;
};

}  // namespace ns
