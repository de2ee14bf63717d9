#pragma once
// The CC-Link monitor's read without widgets (vReadCCLinkStatus): the drive's
// fieldbus monitor 50 through CMR on the channel in use, decoded into what
// the window shows (cc_link_word.h). A failed read shows no data, without a
// message. The read lets window events run; when the window began to close
// meanwhile, nothing is taken.

#include <cstdint>
#include <functional>
#include <utility>

#include "tool/terminal/cc_link_word.h"
#include "tool/terminal/monitor_link.h"

namespace tev::terminal {

class CCLinkMonitorModel {
 public:
  // `closing`: whether the window has begun to close.
  CCLinkMonitorModel(MonitorLink& link, std::function<bool()> closing)
      : link_(link), closing_(std::move(closing)) {}

  // Reads monitor 50 and takes what it shows; false when the window began to
  // close during the read (nothing taken, the read not counted).
  bool read();

  // What the window shows, and how many reads it took.
  const CCLinkState& shown() const { return shown_; }
  int reads() const { return reads_; }

 private:
  MonitorLink& link_;
  std::function<bool()> closing_;
  CCLinkState shown_;
  int reads_ = 0;
};

}  // namespace tev::terminal
