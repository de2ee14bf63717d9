#pragma once
// A ParamReader for tests: answers from tables of parameter and base-parameter
// values, fails the numbers it was told to, and records every read in order
// ("#5", "##5" for a read with the option flag, "k12" for a base parameter).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tool/services/eval/param_reader.h"

namespace tev::testing {

class RecordingReader : public services::ParamReader {
 public:
  std::map<std::int32_t, std::int32_t> params;      // parameters and monitors
  std::map<std::int32_t, std::int32_t> baseParams;  // base parameters
  std::int32_t failCode = -1;                        // the result of a read that fails
  std::vector<std::string> reads;

  std::int32_t readParam(std::int32_t number, bool optionFlag, std::int32_t& value) override {
    reads.push_back((optionFlag ? "##" : "#") + std::to_string(number));
    return answer(params, number, value);
  }
  std::int32_t readBaseParam(std::int32_t number, std::int32_t& value) override {
    reads.push_back("k" + std::to_string(number));
    return answer(baseParams, number, value);
  }

 private:
  // A number without a value fails, as a busy channel would.
  std::int32_t answer(const std::map<std::int32_t, std::int32_t>& table, std::int32_t number, std::int32_t& value) {
    const auto it = table.find(number);
    if (it == table.end()) return failCode;
    value = it->second;
    return 0;
  }
};

}  // namespace tev::testing
