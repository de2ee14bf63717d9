#include "link/control/commands/drive_request.h"

#include <thread>

namespace tev::link::control {

bool isResetType(COMMAND_CODE code) { return isResetTypeRequest(mainCodeOf(code), subCodeOf(code)); }

std::int32_t requestCommand(LinkEngine& engine, std::int32_t ch, std::int32_t& rc, bool event, COMMAND_CODE code,
                            const FrameFields& fields) {
  const RequestShape* shape = requestShape(code);
  if (!shape) {
    rc = RET_COMMAND_ERR;
    return KEY_ERR;
  }
  if (shape->range) {
    const auto value = static_cast<std::int16_t>(fields.h[0]);
    if (value < shape->range->first || value > shape->range->second) {
      rc = kRetOutOfRange;
      return KEY_ERR;
    }
  }
  const int key = engine.BuildRequest(ch, event, shape->variant, mainCodeOf(code), subCodeOf(code), fields);
  if (key < 0) {
    // Nothing went out: the caller must see a failure, never its own value.
    rc = kRetRefused;
    return KEY_ERR;
  }
  const int waited = engine.WaitAnswer(ch, key);
  if (waited != 0 && !event && engine.SettleStoredAnswer(ch, key) == 0) {
    // The drive answered before the link failed: the caller gets that answer
    // (it may be a refusal), and the failure stays on the channel for the
    // next request and its error event.
    rc = RET_OK;
    return key;
  }
  rc = waited;
  if (waited != 0) {
    engine.ReleaseKey(ch, key);
    return KEY_ERR;
  }
  return key;
}

std::int32_t requestReset(LinkEngine& engine, std::int32_t ch, std::int32_t& rc, bool event, COMMAND_CODE code,
                          const FrameFields& fields) {
  const std::int32_t key = requestCommand(engine, ch, rc, event, code, fields);
  if (key == KEY_ERR) return KEY_ERR;
  if (engine.RecordCount(ch, key) > 0 && engine.LastRecordIsError(ch, key)) {
    // The drive refused the reset: it did not restart.
    rc = RET_NG;
    engine.ReleaseKey(ch, key);
    return KEY_ERR;
  }
  if (engine.IsChannelFailed(ch)) {
    // Answered before the link failed: the channel keeps its failure, the slot goes.
    engine.ReleaseKey(ch, key);
  } else {
    engine.ResetChannel(ch);
  }
  return key;
}

void pauseFor(const ResetTiming& timing, std::chrono::milliseconds d) {
  if (timing.pause) {
    timing.pause(d);
  } else if (d.count() > 0) {
    std::this_thread::sleep_for(d);
  }
}

}  // namespace tev::link::control
