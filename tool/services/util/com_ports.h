#pragma once
// The COM-port lists of the main window and the developer window.
//
// A port's label is the device's friendly name followed by "(COMn)", as the
// serial layer gives it ("USB Serial Port (COM12)"); the number is taken from
// the first "(COM" digits ")" of the label.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::services {

// The number of a label as decimal digits without leading zeros ("12"), or ""
// when the label holds no "(COM" digits ")".
std::string comNumberOfLabel(std::string_view label);

// Appends, for every label with a number, the number to `ports` and the label
// to `names`; true when anything was appended.
bool comPortsFromLabels(const std::vector<std::string>& labels, std::vector<std::string>& ports,
                        std::vector<std::string>& names);
// Entry i of `ports` becomes the text between "(COM" and the next ")" of label
// i ("" when the label has none); true when any entry was filled.
bool comPortsByIndex(const std::vector<std::string>& labels, std::vector<std::string>& ports);

// The present ports of this machine (numbered by the serial layer and the
// user's port mappings): the numbers and the friendly names with "(COMn)".
bool boGetComPortList(std::vector<std::string>& ports, std::vector<std::string>& names);
// The same ports, by device index.
bool boGetComPortIfList(std::vector<std::string>& ports);

// Why COM port `comNumber` does not open: its device (the user's port
// mappings apply; empty when there is none) and the system's error number
// when the serial layer opens that device now and lets it go at once (0 when
// it opens). Nothing goes to the standard error stream: the link control's
// own open of the device has told the reason there once.
struct PortOpenCheck {
  std::string device;
  int errnum = 0;
};
PortOpenCheck portOpenCheck(std::int32_t comNumber);

}  // namespace tev::services
