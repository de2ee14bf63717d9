/*
 * Finds the name of a result code by a linear search of a fixed table and falls back to hex for a
 * code not listed there.
 */
#include "platform/automation/hresult.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tev::automation {

std::string hresultName(HResult hr) {
  // The row count is part of the type, so a new code needs a new row and a higher count.
  static constexpr std::array<std::pair<HResult, const char*>, 17> names{{
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
      {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
      {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
      {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
      {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL"},
      {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
  }};
  for (const auto& [code, name] : names) {
    if (code == hr) return name;
  }
  // The text takes ten characters and a terminator. The cast prints a negative code as its 32-bit
  // pattern: -2147024891 becomes 0x80070005.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace tev::automation
