#pragma once
// The sample carrier: the acquisition panel hands each sample record to the
// plot window through it, never calling the plot directly. The plot window
// creates one when it loads and installs its handler of `SetData`.

#include <cstdint>
#include <functional>
#include <memory>

namespace tev::scope {

class cOscillo {
 public:
  // Handler of the `SetData` event: record number and the four channel values.
  using SetDataHandler = std::function<void(std::int32_t wNo, std::int32_t wData1, std::int32_t wData2,
                                            std::int32_t wData3, std::int32_t wData4)>;

  // Installs the one handler; an empty function removes it.
  void setSetDataHandler(SetDataHandler handler);

  // Raises `SetData` with the same five values, in order: the handler has run
  // when this returns. Nothing happens while no handler is installed. The
  // handler may replace or remove itself, or raise the event again, while it runs.
  void SetDataEvent(std::int32_t wNo, std::int32_t wData1, std::int32_t wData2, std::int32_t wData3,
                    std::int32_t wData4) const;

 private:
  std::shared_ptr<const SetDataHandler> handler_;
};

}  // namespace tev::scope
