#pragma once
// A pseudo-terminal pair standing in for a serial line: the port under test opens
// the slave by its path, the test plays the far end on the master.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tev::serial::test {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  // The slave descriptor openpty gave us: reads back the line settings.
  int slaveFd() const { return slave_; }

  // Writes every byte to the master (blocking).
  void send(std::span<const std::uint8_t> bytes);
  // Reads exactly `count` bytes from the master, or fewer when `timeout` passes.
  std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds timeout);
  // Hangs the line up, as when a USB adapter is pulled.
  void closeMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// A recognisable byte pattern of `count` bytes.
std::vector<std::uint8_t> pattern(std::size_t count, std::uint8_t seed = 0);

}  // namespace tev::serial::test
