/*
 * Runs table filter texts through qtFileFilter and compares the Qt filter strings that come back.
 */
#include "tool/ui/file_filter.h"

#include <gtest/gtest.h>

namespace tev::ui {
namespace {

TEST(FileFilter, PairsOfDescriptionAndPatternsBecomeQtFilters) {
  struct Case {
    const char* table;
    const char* qt;
  };
  // Semicolons between patterns become spaces, pairs are joined by ;; and a description that
  // already shows its patterns does not get them twice.
  for (const Case& c : {
           Case{"Parameter files (*.prm)|*.prm", "Parameter files (*.prm)"},
           Case{"Parameter files (*.prm;*.wha)|*.prm;*.wha", "Parameter files (*.prm *.wha)"},
           Case{"Tables|*.tbl|All files|*.*", "Tables (*.tbl);;All files (*.*)"},
           Case{"Only a description", "Only a description"},
           Case{"", ""},
       }) {
    EXPECT_EQ(qtFileFilter(c.table).toStdString(), c.qt) << c.table;
  }
}

}  // namespace
}  // namespace tev::ui
