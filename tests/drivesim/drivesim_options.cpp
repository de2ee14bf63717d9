/*
 * Turns the command line into ProgramOptions and puts those options on a drive. parseOptions first
 * collects the arguments, then builds the drive list, so the order of model options and drives
 * does not matter. The helpers return false for text they cannot use, and parseOptions turns that
 * into a message and stops. applyOptions then runs once for each drive and gives it its own copy
 * of the faults.
 */
#include "tests/drivesim/drivesim_options.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace tev::drivesim {

namespace {

// The whole text must be one number: an empty text, a plus sign, a blank or a value beyond int
// fails. Text such as "12a" fails too, but `out` already holds 12 by then, so use it only after
// true.
bool toInt(std::string_view text, int& out, int base = 10) {
  // from_chars does not accept the "0x" prefix itself.
  if (base == 16 && text.starts_with("0x")) text.remove_prefix(2);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc{} && end == text.data() + text.size();
}

// "CODE:N" with CODE in hexadecimal (0x1200 or 1200).
bool codeAndCount(std::string_view text, std::uint16_t& code, int& count) {
  const auto colon = text.find(':');
  int c = 0;
  // The range is checked while the code is still an int, because the cast below would silently cut
  // a larger one. "0x1200:5" gives code 0x1200 and count 5.
  if (colon == std::string_view::npos || !toInt(text.substr(0, colon), c, 16) || c < 0 || c > 0xFFFF) return false;
  code = static_cast<std::uint16_t>(c);
  return toInt(text.substr(colon + 1), count) && count >= 0;
}

bool parseModel(std::string_view text, DrivePreset& preset) {
  // Without a slash the position is npos, so the family is the whole text and the variant is STD1.
  const auto slash = text.find('/');
  const auto family = familyFromName(text.substr(0, slash));
  if (!family) return false;
  preset = DrivePreset::of(*family, slash == std::string_view::npos ? "STD1" : std::string(text.substr(slash + 1)));
  // The preset has been overwritten even when the model turns out to be unknown.
  return preset.model.known();
}

// "CODE" or "CODE@ADDR" with CODE in hexadecimal.
bool codeAndAddress(std::string_view text, int& code, int& address) {
  const auto at = text.find('@');
  // -1 stands for no address given; applyOptions then leaves the code in force on every drive.
  address = -1;
  if (at != std::string_view::npos && (!toInt(text.substr(at + 1), address) || address < 0 || address > 9)) return false;
  return toInt(text.substr(0, at), code, 16) && code >= 0 && code <= 0xFFFF;
}

// Handles one NAME or NAME=VALUE. Where a condition joins the name with a value check, a bad value
// falls through the remaining names to the final false. Faults add up over repeated options
// because they are all written into the same structure.
bool parseFault(std::string_view text, ProgramOptions& out) {
  Faults& f = out.faults;
  const auto eq = text.find('=');
  const std::string_view name = text.substr(0, eq);
  const std::string_view value = eq == std::string_view::npos ? std::string_view{} : text.substr(eq + 1);
  int n = 0;
  std::uint16_t code = 0;
  if (name == "bad-sum") return toInt(value, f.wrongSum);
  if (name == "bad-address") return toInt(value, f.wrongAddress);
  if (name == "garbage") return toInt(value, f.garbageBytes);
  if (name == "silent-key") return toInt(value, f.silentKey) && f.silentKey >= 0 && f.silentKey <= 3;
  // The assignment doubles as the result: it sets the switch and returns true.
  if (name == "split") return f.splitFrames = true;
  if (name == "ignore-first-ini") return f.ignoreFirstIni = true;
  if (name == "kst-stuck") return f.kstNeverCleared = true;
  if (name == "stay-down") return f.stayDownAfterRestart = true;
  if (name == "delay") return toInt(value, f.answerDelayTicks) && f.answerDelayTicks >= 0;
  if (name == "slow") return toInt(value, f.slowTicks) && f.slowTicks >= 0;
  // The comma operator stores the count and then returns true. Indexing creates the entry for the
  // code if there is none, so several faults can be set for one code.
  if (name == "stream-silent" && codeAndCount(value, code, n)) return f.streams[code].silentAfter = n, true;
  if (name == "stream-end" && codeAndCount(value, code, n)) return f.streams[code].endAfter = n, true;
  if (name == "stream-late-final" && codeAndCount(value, code, n)) return f.streams[code].finalAfterNext = n, true;
  if (name == "stream-stall" && codeAndCount(value, code, n)) return f.streams[code].stallAfter = n, true;
  if (name == "stream-hang-up" && codeAndCount(value, code, n)) return f.streams[code].hangUpAfter = n, true;
  if (name == "stream-lose" && codeAndCount(value, code, n)) return f.streams[code].lostAt = n, true;
  if (name == "stream-swap" && codeAndCount(value, code, n)) return f.streams[code].swapAt = n, true;
  if (name == "stream-status") {
    // CODE:N or CODE:N:MS (the report MS milliseconds before the next record's tick)
    const auto second = value.find(':', value.find(':') + 1);
    // Everything before the second colon is CODE:N. A value without a colon reaches this check
    // whole and is refused.
    if (!codeAndCount(value.substr(0, second), code, n) || n < 1) return false;
    std::chrono::microseconds lead{0};
    if (second != std::string_view::npos) {
      const std::string text(value.substr(second + 1));
      char* end = nullptr;
      const double ms = std::strtod(text.c_str(), &end);
      // strtod stops at the first character it cannot use, so the end is compared to refuse
      // trailing text. Writing !(ms > 0) also refuses NaN, which ms <= 0 would let through.
      if (text.empty() || end != text.c_str() + text.size() || !(ms > 0) || ms >= 1000) return false;
      // Fractions of a millisecond are kept: 2.5 becomes 2500 microseconds.
      lead = std::chrono::microseconds(static_cast<long long>(ms * 1000.0));
    }
    f.streams[code].statusEvery = n;
    f.streams[code].statusLead = lead;
    return true;
  }
  if (name == "busy-only-at-work") return f.busyOnlyAtWork = true;
  if (name == "answer-within") {
    // FROM or FROM-TO, in ms after each frame.
    const auto dash = value.find('-');
    int from = 0;
    int to = 0;
    // With no dash the whole value is FROM. A leading minus leaves an empty text before the dash
    // and is refused.
    if (!toInt(value.substr(0, dash), from) || from < 1) return false;
    to = from;
    if (dash != std::string_view::npos && (!toInt(value.substr(dash + 1), to) || to < from)) return false;
    f.fastAnswer = std::chrono::milliseconds(from);
    // The upper end is stored as a distance from the lower one: "5-20" gives 5 ms and a spread of
    // 15 ms, a single "5" a spread of 0.
    f.fastAnswerSpread = std::chrono::milliseconds(to - from);
    return true;
  }
  if (name == "stream-stray") {
    // CODE:N or CODE:N:K (K stray bytes, 13 when not given)
    const auto second = value.find(':', value.find(':') + 1);
    int k = 13;
    // K is optional, but once a second colon is present it must be a number of at least 1.
    if (second != std::string_view::npos && (!toInt(value.substr(second + 1), k) || k < 1)) return false;
    if (!codeAndCount(value.substr(0, second), code, n)) return false;
    f.streams[code].strayAfter = n;
    f.streams[code].strayBytes = k;
    return true;
  }
  // The count goes straight into its field, and the code is stored only after both parts have
  // parsed.
  if (name == "busy-at" && codeAndCount(value, code, f.busyAfter)) return f.busyAtCode = code, true;
  if (name == "lose-answer" && codeAndCount(value, code, f.loseAnswerAfter)) return f.loseAnswerCode = code, true;
  if (name == "hang-up-after" && codeAndCount(value, code, f.hangUpAfter)) return f.hangUpAtCode = code, true;
  if (name == "mute-at") return codeAndAddress(value, f.muteAtCode, out.muteAtAddress);
  if (name == "mute-after" && codeAndCount(value, code, f.muteAfter)) return f.muteAtCode = code, true;
  if (name == "refuse" && codeAndCount(value, code, f.refuseAfter)) return f.refuseAtCode = code, true;
  if (name == "stream-ending" && (value == "apart" || value == "last-item"))
    return f.streamEnding = value == "apart" ? StreamEnding::Apart : StreamEnding::WithLastItem, true;
  // Takes a bare hexadecimal code without a count.
  if (name == "stream-refuse" && toInt(value, n, 16) && n >= 0 && n <= 0xFFFF)
    return f.streams[static_cast<std::uint16_t>(n)].refuse = true;
  return false;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, ProgramOptions& out, std::string& error) {
  std::string drives = "0";
  std::string family = "J6";
  std::string variant = "STD1";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but stands last matches no branch with hasValue and ends as an
    // unknown argument.
    const bool hasValue = i + 1 < args.size();
    // Each call moves on to the next argument, so a branch must call it exactly once and only
    // after checking hasValue.
    auto value = [&]() -> const std::string& { return args[++i]; };
    if (arg == "--tick-ms" && hasValue) {
      if (!toInt(value(), out.tickMs) || out.tickMs < 1) return error = "bad --tick-ms", false;
    } else if (arg == "--drives" && hasValue) {
      drives = value();
    } else if (arg == "--family" && hasValue) {
      family = value();
    } else if (arg == "--variant" && hasValue) {
      variant = value();
    } else if (arg == "--link" && hasValue) {
      out.linkPath = value();
      if (out.linkPath.empty()) return error = "bad --link", false;
    } else if (arg == "--bare") {
      out.bare = true;
    } else if (arg == "--motorless") {
      out.motorless = true;
    } else if (arg == "--main-power-off") {
      out.mainPowerOff = true;
    } else if (arg == "--alarm" && hasValue) {
      std::string text = value();
      CurrentAlarm a;
      // A trailing "!" marks the alarm persistent and is removed before the numbers are read:
      // "21.0!" gives main code 21, sub code 0.
      if ((a.persistent = !text.empty() && text.back() == '!')) text.pop_back();
      const auto dot = text.find('.');
      if (dot == std::string::npos || !toInt(std::string_view(text).substr(0, dot), a.mainCode) ||
          !toInt(std::string_view(text).substr(dot + 1), a.subCode))
        return error = "bad --alarm " + text, false;
      out.alarms.push_back(a);
    } else if (arg == "--replay" && hasValue) {
      out.replayPath = value();
      if (out.replayPath.empty()) return error = "bad --replay", false;
    } else if (arg == "--fault" && hasValue) {
      // value() has already advanced i, so args[i] is the fault text and not "--fault".
      if (!parseFault(value(), out)) return error = "bad --fault " + args[i], false;
    } else {
      return error = "unknown argument " + arg, false;
    }
  }
  DrivePreset fallback;
  // Done after the loop so that --family and --variant may come in either order. The pair must be
  // a known model even if each drive names its own.
  if (!parseModel(family + "/" + variant, fallback)) return error = "unknown model " + family + "/" + variant, false;
  std::stringstream list(drives);
  for (std::string item; std::getline(list, item, ',');) {
    DriveEntry entry;
    entry.preset = fallback;
    const auto colon = item.find(':');
    int address = -1;
    // An empty item, as in "0,,3", fails here because it holds no number. For "3:L6/PDP1" the
    // address is 3 and the model is read below.
    if (!toInt(std::string_view(item).substr(0, colon), address) || address < 0 || address > 9)
      return error = "drive address " + item + " is outside 0 to 9", false;
    if (colon != std::string::npos && !parseModel(std::string_view(item).substr(colon + 1), entry.preset))
      return error = "unknown model in " + item, false;
    entry.address = static_cast<std::uint8_t>(address);
    // Set after parseModel, which replaces the whole preset and would undo it.
    entry.preset.motorless = out.motorless;
    out.drives.push_back(entry);
  }
  // Reached with an empty --drives value, which yields no items. Later code may therefore rely on
  // a first drive.
  if (out.drives.empty()) return error = "no drives", false;
  return true;
}

void applyOptions(const ProgramOptions& options, SimDrive& drive) {
  drive.faults() = options.faults;
  // The faults are shared by all drives, so a mute meant for one address is switched off again in
  // the copies of the others.
  if (options.muteAtAddress >= 0 && options.muteAtAddress != drive.address()) drive.faults().muteAtCode = -1;
  // A bare drive still gets the faults, but no alarms and no main power setting.
  if (options.bare) return;
  DriveState& s = drive.state();
  for (const CurrentAlarm& a : options.alarms) drive.raiseAlarm(a.mainCode, a.subCode, a.persistent);
  s.motion.mainPowerOff = options.mainPowerOff;
  // mainPowerOff was written directly into the state, and the status registers have to reflect it.
  drive.markChanged();
}

}  // namespace tev::drivesim
