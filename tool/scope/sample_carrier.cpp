#include "tool/scope/sample_carrier.h"

namespace tev::scope {

void cOscillo::setSetDataHandler(SetDataHandler handler) {
  handler_ = handler ? std::make_shared<const SetDataHandler>(std::move(handler)) : nullptr;
}

void cOscillo::SetDataEvent(std::int32_t wNo, std::int32_t wData1, std::int32_t wData2, std::int32_t wData3,
                            std::int32_t wData4) const {
  // Keep the handler alive for this call even when it replaces itself.
  const std::shared_ptr<const SetDataHandler> handler = handler_;
  if (handler) (*handler)(wNo, wData1, wData2, wData3, wData4);
}

}  // namespace tev::scope
