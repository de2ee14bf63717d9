/*
 * Keeps one process-wide slot for the current reader and hands out shared ownership of it, with a
 * fallback whose reads all fail, so that callers need no null check.
 */
#include "tool/services/eval/param_reader.h"

#include <utility>

namespace tev::services {
namespace {

class NoReader final : public ParamReader {
 public:
  std::int32_t readParam(std::int32_t, bool, std::int32_t&) override { return kNoParamReader; }
  std::int32_t readBaseParam(std::int32_t, std::int32_t&) override { return kNoParamReader; }
};

std::shared_ptr<ParamReader>& readerSlot() {
  static std::shared_ptr<ParamReader> reader;
  return reader;
}

}  // namespace

std::shared_ptr<ParamReader> paramReader() {
  // The fallback never enters the slot, so setParamReader gives back null, not this object, when
  // nothing was installed.
  static const std::shared_ptr<ParamReader> none = std::make_shared<NoReader>();
  const std::shared_ptr<ParamReader>& installed = readerSlot();
  return installed ? installed : none;
}

std::shared_ptr<ParamReader> setParamReader(std::shared_ptr<ParamReader> reader) {
  return std::exchange(readerSlot(), std::move(reader));
}

}  // namespace tev::services
