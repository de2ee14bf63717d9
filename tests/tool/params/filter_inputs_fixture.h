#pragma once
// The opener's inputs with every filter on, shared by the plot's model and
// window tests.

#include <cstdint>

#include "tool/params/filter_response.h"

namespace tev::params {

inline FilterInputs allFilters(std::int32_t hMode) {
  FilterInputs inputs;
  inputs.hMode = hMode;
  inputs.boMode1 = inputs.boMode2 = inputs.boMode3 = inputs.boMode4 = inputs.boMode5 = inputs.boMode6 = true;
  inputs.wFm1 = 500;
  inputs.wQ1 = 100;
  inputs.wFm2 = 1500;
  inputs.wQ2 = 200;
  inputs.wFl = 20;
  inputs.wFh = 80;
  inputs.wFo1 = 1000;
  inputs.wFo2 = 2000;
  inputs.wFo3 = 300;
  return inputs;
}

}  // namespace tev::params
