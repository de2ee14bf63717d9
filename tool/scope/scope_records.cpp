/*
 * Zeroes a sample buffer and flags its slots empty, since 0 can be a real sample.
 */
#include "tool/scope/scope_records.h"

namespace tev::scope {

void ScopeDisplayBuffer::clear() {
  for (ScopeChannelSamples& c : channels) {
    c.raw.fill(0);
    c.processed.fill(0);
    c.empty.fill(kFlagOn);
  }
}

}  // namespace tev::scope
