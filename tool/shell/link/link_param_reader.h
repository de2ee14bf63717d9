#pragma once
// The token reads of the calculator and the converted monitors
// (services::ParamReader) over one context's link wrappers, on the channel in
// use: busy checks, error codes and message passes as every wrapper has them.

#include <cstdint>
#include <memory>

#include "tool/services/eval/param_reader.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

class LinkParamReader final : public services::ParamReader {
 public:
  explicit LinkParamReader(ProgramContext& context) : context_(context) {}

  std::int32_t readParam(std::int32_t number, bool optionFlag, std::int32_t& value) override {
    std::int16_t count = 0;
    std::int32_t exp = 0;
    return context_.wrappers.wAmpGetParam(context_.settings.wActiveCh, number, optionFlag ? 1 : 0, count, exp, value);
  }

  std::int32_t readBaseParam(std::int32_t number, std::int32_t& value) override {
    std::int32_t exp = 0;
    return context_.wrappers.wAmpBPR(context_.settings.wActiveCh, number, value, exp);
  }

 private:
  ProgramContext& context_;
};

// Lets the calculator, dEvalParam and the extended-monitor line read the drive
// through `context`'s link wrappers; the context takes the reader away again
// when it ends.
inline void vInstallParamReader(ProgramContext& context) {
  services::setParamReader(std::make_shared<LinkParamReader>(context));
}

}  // namespace tev::shell
