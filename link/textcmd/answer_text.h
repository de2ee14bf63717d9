#pragma once
// The one-line texts of the drive's answers that the command terminal shows:
// "R..." for a data answer, "ERR..." or "ALM..." for an error answer. The
// texts are bytes in the system's ANSI code page (the answers' text fields
// are copied as they came), at most 254 of them.

#include <cstdint>
#include <span>
#include <string>

#include "link/frame/frame.h"

namespace tev::link::textcmd {

// The text of a data answer, chosen by its main and sub code (and for
// parameter reads by the display format in hData2); empty for a command that
// has no answer text (link commands, resets, streams, unknown codes).
std::string FormatAnswerText(const DataAnswer& answer);

// "ERRmm.s text" for top code 1, "ALMmm.s text" for any other.
std::string FormatErrorText(std::int32_t topCode, std::int32_t mainError, std::int32_t subError,
                            std::span<const std::uint8_t> prompt);

// The reply when a key holds no complete answer to format (the system's own
// spelling).
inline constexpr const char* kReceiveErrorText = "Recieve Error!!";

}  // namespace tev::link::textcmd
