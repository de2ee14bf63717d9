/*
 * Keeps the press, release and current points of a mouse drag and rebuilds the coordinate text on
 * each accepted event. Load has to run before Resize, which subtracts the margins stored there.
 */
#include "tool/scope/osc_test_model.h"

#include <algorithm>

namespace tev::scope {
namespace {

// A number as the listing writes it: a leading blank unless it is negative.
std::string numberText(std::int32_t value) { return (value >= 0 ? " " : "") + std::to_string(value); }

}  // namespace

// A 500 x 300 window with a 320 x 240 picture gives margins of 180 and 60; Resize of 600 x 400
// then yields 420 x 340.
void OscTestModel::Load(OscTestSize window, OscTestSize picture) {
  margin_ = {window.width - picture.width, window.height - picture.height};
}

OscTestSize OscTestModel::Resize(OscTestSize window) const {
  return {std::max(0, window.width - margin_.width), std::max(0, window.height - margin_.height)};
}

void OscTestModel::list(const char* xLabel, const char* yLabel, OscTestPoint middle) {
  const auto line = [](const char* label, std::int32_t value) { return label + numberText(value) + "\r\n"; };
  // During a drag the muX and muY lines still show the previous release.
  listing_ = line("mdX=", down_.x) + line("mdY=", down_.y) + line(xLabel, middle.x) + line(yLabel, middle.y) +
             line("muX=", up_.x) + line("muY=", up_.y);
}

void OscTestModel::mouseDown(OscTestPoint at) {
  pressed_ = true;
  down_ = at;
  list("X=", "Y=", at);
}

bool OscTestModel::mouseMove(OscTestPoint at) {
  if (!pressed_) return false;
  current_ = at;
  list("fOWnwX=", "fOWnwY=", current_);
  return true;
}

void OscTestModel::mouseUp(OscTestPoint at) {
  pressed_ = false;
  up_ = at;
  list("X=", "Y=", at);
}

}  // namespace tev::scope
