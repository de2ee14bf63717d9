/*
 * Reads one fieldbus word and decodes it, checking for closing in between, so shown_ and reads_
 * change together or not at all.
 */
#include "tool/terminal/cc_link_monitor_model.h"

namespace tev::terminal {

bool CCLinkMonitorModel::read() {
  std::int32_t value = 0;
  const std::int32_t result = link_.readFieldbusMonitor(kCCLinkMonitor, value);
  if (closing_()) return false;
  ++reads_;
  shown_ = result == 0 ? decodeCCLinkWord(static_cast<std::uint32_t>(value)) : ccLinkNoData();
  return true;
}

}  // namespace tev::terminal
