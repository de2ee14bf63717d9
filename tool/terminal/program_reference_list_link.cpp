/*
 * Gives the reference lists their two drive reads, status word 1 and a single value, both on the
 * channel in use.
 */
#include "tool/terminal/program_reference_list_link.h"

#include "tool/shell/context/program_context.h"

namespace tev::terminal {

std::int32_t ProgramReferenceListLink::readStatusWord1(std::uint32_t& word) { return readStatusReg1(word); }

std::string ProgramReferenceListLink::readValue(std::int32_t number, std::int32_t& format, std::int32_t& value,
                                                std::int32_t& result) {
  return context_.wrappers.csAmpGetParam(channel(), number, 0, format, value, result);
}

}  // namespace tev::terminal
