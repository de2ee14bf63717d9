#pragma once
// The version window (frmAbout) apart from its widgets: the brand's texts and
// pictures by the Corp setting, the gap a neutral window closes, the drive
// box's text, and the addresses its contact labels may open.
//
// The contact texts come from the language tables. A click opens only what is
// plainly an e-mail address (as a mailto: address) or an http or https
// address; any other text opens nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::windows {

class ShellAccess;

inline constexpr std::int32_t kTextAboutTitle = 9900;
inline constexpr std::int32_t kTextDisclaimer = 9902;
inline constexpr std::int32_t kTextSupport = 9906;
inline constexpr std::int32_t kTextDriveInfo = 9907;
inline constexpr std::int32_t kMsgPortClosed = 1;
inline constexpr std::int32_t kMsgNoChannel = 3;

struct AboutBrand {
  bool brand0 = false;    // picBrand0 over the neutral picture
  bool brand1 = false;    // picBrand1, the wider logo
  bool contacts = false;  // lbCopy1, lbCopy2, lblSupport, lbMail, lbHP, lbTel, txtDisclaimer
  // Text ids of lbMail, lbHP, lbCopy2 and lbTel (0 for a neutral window).
  std::int32_t mailId = 0;
  std::int32_t webId = 0;
  std::int32_t noticeId = 0;
  std::int32_t telId = 0;
};

AboutBrand aboutBrand(std::int32_t corp);

// How a neutral window closes the gap left by the hidden texts: the drive box,
// its heading, the separator and OK move up by `shift`, and the window becomes
// shorter by `shrink` (the shift plus a third of the drive box's height).
struct AboutGap {
  std::int32_t shift = 0;
  std::int32_t shrink = 0;
};
AboutGap aboutGap(std::int32_t infoTop, std::int32_t copy1Top, std::int32_t driveBoxHeight);

// The drive box's text (CR LF line ends): the drive header of the data files
// while a drive is online (port open, channel active); otherwise message 1
// when the port is closed and message 3 when no channel is active.
std::u16string aboutDriveText(ShellAccess& access);

// The address a contact label opens, or nothing when its text is not one.
std::optional<std::string> mailAddressUrl(std::string_view caption);
std::optional<std::string> webAddressUrl(std::string_view caption);

}  // namespace tev::windows
