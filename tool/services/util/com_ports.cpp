/*
 * Lists the machine's serial ports as labels, reads the COM numbers back out of those labels, and
 * tests whether one port opens. Both list functions start from a freshly built label list: one
 * appends only the labels that hold a valid number, the other keeps each port at its device index.
 * Each listing and each open test loads the user's settings anew, so nothing is kept between
 * calls.
 */
#include "tool/services/util/com_ports.h"

#include <cerrno>

#include "platform/serial/port_list.h"
#include "platform/serial/tty_port.h"
#include "platform/settings/store.h"
#include "tool/services/util/ascii_digit.h"

namespace tev::services {
namespace {

std::vector<std::string> presentPortLabels() {
  settings::Store user(settings::userFile());
  user.load();  // a missing or damaged file gives no mappings
  std::vector<std::string> labels;
  for (const serial::PortInfo& port : serial::listPorts(user)) labels.push_back(serial::comLabel(port));
  return labels;
}

}  // namespace

std::string comNumberOfLabel(std::string_view label) {
  constexpr std::string_view kOpen = "(COM";
  // A "(COM" without digits and a closing ")" is passed over and the search goes on behind it:
  // "Hub (COM) (COM07)" yields "7".
  for (std::size_t at = label.find(kOpen); at != std::string_view::npos; at = label.find(kOpen, at + 1)) {
    std::size_t begin = at + kOpen.size();
    std::size_t end = begin;
    while (end < label.size() && isDigit(label[end])) ++end;
    if (end == begin || end >= label.size() || label[end] != ')') continue;
    // The last digit stays even when it is 0, because an empty result means that the label has no
    // number.
    std::string_view digits = label.substr(begin, end - begin);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return std::string(digits);
  }
  return {};
}

bool comPortsFromLabels(const std::vector<std::string>& labels, std::vector<std::string>& ports,
                        std::vector<std::string>& names) {
  bool found = false;
  for (const std::string& label : labels) {
    std::string number = comNumberOfLabel(label);
    if (number.empty()) continue;
    names.push_back(label);
    ports.push_back(std::move(number));
    found = true;
  }
  return found;
}

bool comPortsByIndex(const std::vector<std::string>& labels, std::vector<std::string>& ports) {
  bool found = false;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::size_t open = labels[i].find("(COM");
    if (open == std::string::npos) continue;
    std::size_t close = labels[i].find(')', open);
    if (close == std::string::npos) continue;
    // Grows only as far as a matching label needs: "A (COM3)", "B", "C (COM5)" turn an empty list
    // into "3", "", "5", while labels without a number at the end add no entry.
    if (ports.size() <= i) ports.resize(i + 1);
    ports[i] = labels[i].substr(open + 4, close - open - 4);
    found = true;
  }
  return found;
}

bool boGetComPortList(std::vector<std::string>& ports, std::vector<std::string>& names) {
  return comPortsFromLabels(presentPortLabels(), ports, names);
}

bool boGetComPortIfList(std::vector<std::string>& ports) { return comPortsByIndex(presentPortLabels(), ports); }

PortOpenCheck portOpenCheck(std::int32_t comNumber) {
  settings::Store user(settings::userFile());
  user.load();
  const serial::ComDevice device = serial::deviceForCom(comNumber, user);
  if (!device) return {.device = {}, .errnum = ENOENT};
  // The link control's open has told its reason on the standard error stream.
  const serial::OpenResult opened = serial::TtyPort::openQuietly(device.path);
  return {.device = device.path, .errnum = opened ? 0 : opened.errnum};
}

}  // namespace tev::services
