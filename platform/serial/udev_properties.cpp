/*
 * Turns the text of a udev data file into a map from name to value, then picks from that map one
 * name to show a person. The parser leaves blanks around values alone; they are trimmed only when
 * the name is chosen.
 */
#include "platform/serial/udev_properties.h"

#include <algorithm>

namespace tev::serial {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string value(const UdevProperties& properties, std::string_view name) {
  auto it = properties.find(name);
  return it == properties.end() ? std::string() : std::string(trimmed(it->second));
}

// udev writes spaces in ID_MODEL and ID_SERIAL as underscores.
std::string spaced(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

}  // namespace

UdevProperties parseUdevProperties(std::string_view text) {
  UdevProperties properties;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with("E:")) continue;
    line.remove_prefix(2);
    // The first = splits the line, so E:A=b=c gives A the value b=c. A line with no =, or with
    // nothing before it, is dropped.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view val = line.substr(eq + 1);
    if (!val.empty() && val.back() == '\r') val.remove_suffix(1);
    // A name given twice keeps its last value.
    properties.insert_or_assign(std::string(line.substr(0, eq)), std::string(val));
  }
  return properties;
}

// A vendor without a model is used only after ID_MODEL and ID_SERIAL have failed too. A value of
// blanks counts as missing, because value() trims it to nothing.
std::string friendlyNameFromUdev(const UdevProperties& properties) {
  const std::string model = value(properties, "ID_MODEL_FROM_DATABASE");
  const std::string vendor = value(properties, "ID_VENDOR_FROM_DATABASE");
  if (!model.empty()) return vendor.empty() ? model : vendor + " " + model;
  if (std::string reported = value(properties, "ID_MODEL"); !reported.empty()) return spaced(reported);
  if (std::string serial = value(properties, "ID_SERIAL"); !serial.empty()) return spaced(serial);
  return vendor;
}

}  // namespace tev::serial
