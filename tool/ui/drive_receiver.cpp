#include "tool/ui/drive_receiver.h"

namespace tev::ui {

DriveReceiver* ReceiverRef::get() const {
  const auto handle = handle_.lock();
  return handle ? *handle : nullptr;
}

DriveReceiver::DriveReceiver() : self_(std::make_shared<DriveReceiver*>(this)) {}

DriveReceiver::~DriveReceiver() = default;

// A window that does not offer a procedure ignores what reaches it.
void DriveReceiver::RecvData(std::int32_t, std::int32_t, const DriveAnswer&) {}
void DriveReceiver::RecvCycle(std::int32_t, std::int32_t, std::int32_t, std::int16_t, const DriveAnswer&) {}
void DriveReceiver::RecvError(std::int32_t, std::int32_t, std::int32_t, std::int16_t, std::int16_t, std::int16_t,
                              const std::string&) {}

}  // namespace tev::ui
