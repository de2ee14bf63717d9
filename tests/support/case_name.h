#pragma once
// Names the cases of a table test after its rows: a row's readable name with
// only its letters and digits kept.
//
//   INSTANTIATE_TEST_SUITE_P(Rows, Faults, ::testing::ValuesIn(kRows), tev::testing::RowName{});

#include <cctype>
#include <string>

namespace tev::testing {

inline std::string caseName(const char* text) {
  std::string name;
  for (const char* c = text; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

// The name generator of a table whose rows have a `name`.
struct RowName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return caseName(info.param.name);
  }
};

}  // namespace tev::testing
