#pragma once
// The token reads of the calculator and the converted monitors
// (services::ParamReader) over the link wrappers, on the channel in use: busy
// checks, error codes and message passes as every wrapper has them. The reads
// go through the program context bound at the time of the read (the
// program's for the whole run, a test's own while it lives); with none bound
// every read fails.

#include <cstdint>
#include <memory>

#include "tool/services/eval/param_reader.h"
#include "tool/shell/program/program_context.h"

namespace tev::shell {

class LinkParamReader final : public services::ParamReader {
 public:
  std::int32_t readParam(std::int32_t number, bool optionFlag, std::int32_t& value) override {
    ProgramContext* context = ProgramContext::bound();
    if (context == nullptr) return services::kNoParamReader;
    std::int16_t count = 0;
    std::int32_t exp = 0;
    return context->wrappers.wAmpGetParam(context->settings.wActiveCh, number, optionFlag ? 1 : 0, count, exp, value);
  }

  std::int32_t readBaseParam(std::int32_t number, std::int32_t& value) override {
    ProgramContext* context = ProgramContext::bound();
    if (context == nullptr) return services::kNoParamReader;
    std::int32_t exp = 0;
    return context->wrappers.wAmpBPR(context->settings.wActiveCh, number, value, exp);
  }
};

// Lets the calculator, dEvalParam and the extended-monitor line read the drive
// through the link wrappers.
inline void vInstallParamReader() { services::setParamReader(std::make_shared<LinkParamReader>()); }

}  // namespace tev::shell
