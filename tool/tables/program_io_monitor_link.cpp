/*
 * Reads the drive's I/O settings and I/O monitor words for one window and runs the stream of the
 * same four monitors to it. Settings go straight into the shared drive model, while the words are
 * returned to the caller. The stop is split in two: stopStream reports the wrapper's result, and
 * keepRefusedStop passes the channel and receiver on to the stop keeper.
 */
#include "tool/tables/program_io_monitor_link.h"

#include <vector>

#include "tool/services/model/io_steps.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/link_drive_reader.h"
#include "tool/tables/io_monitor_model.h"

namespace tev::tables {

std::int32_t ProgramIoMonitorLink::channel() const { return context_.settings.wActiveCh; }

void ProgramIoMonitorLink::readIoSettings(const std::function<void()>& step, const std::function<bool()>& closing) {
  model::IoModel& io = context_.driveModel().io;
  shell::LinkDriveReader reader(context_);
  const std::int32_t language = context_.settings.wLanguage;
  const std::vector<model::IoRead> reads = model::ioReads(io.hInBitCount, io.hOutBitCount, false);
  const model::IoRead* group = nullptr;
  bool skipped = false;
  for (const model::IoRead& read : reads) {
    // The answer of closing is kept for the whole group, so a close that comes in the middle of a
    // group still lets its remaining reads run.
    if (!group || !read.sameGroup(*group)) {
      group = &read;
      skipped = closing();
    }
    if (skipped) continue;
    step();
    (void)model::readIo(io, reader, read, language);
  }
}

std::optional<std::array<std::uint32_t, 4>> ProgramIoMonitorLink::readWords(const std::function<bool()>& closing) {
  std::array<std::uint32_t, 4> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::int16_t count = 1;
    std::int32_t exp = 0;
    std::int32_t value = 0;
    const std::int32_t rc = context_.wrappers.wAmpGetParam(channel(), kIoWordMonitors[i], 0, count, exp, value);
    // Asked after the read, so words already read are dropped too. A failed read sets only its own
    // word to 0 and the loop goes on.
    if (closing()) return std::nullopt;
    words[i] = rc == 0 ? static_cast<std::uint32_t>(value) : 0U;
  }
  return words;
}

std::int32_t ProgramIoMonitorLink::startStream() {
  return context_.wrappers.wAmpRealtimeStart(receiver_, channel(), kIoWordMonitors[0], kIoWordMonitors[1],
                                             kIoWordMonitors[2], kIoWordMonitors[3]);
}

std::int32_t ProgramIoMonitorLink::stopStream() {
  std::int32_t result = -1;
  context_.wrappers.csAmpRealtimeStop(channel(), result);
  return result;
}

void ProgramIoMonitorLink::keepRefusedStop() { context_.stopKeeper.keep(receiver_, channel()); }

void ProgramIoMonitorLink::stopEndedStream(const std::string& job) {
  (void)context_.stopKeeper.stopSilent(channel(), shell::StreamStop::Realtime, job, &receiver_);
}

}  // namespace tev::tables
