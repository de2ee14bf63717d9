/*
 * Checks when the state behind the two progress windows allows closing: MainStatusState follows
 * its owner's flag, while ViewStatusModel waits for EnableOK, whose result says whether to close
 * at once or stay open with OK.
 */
#include "tool/shell/windows/model/progress_model.h"

#include <gtest/gtest.h>

namespace tev::windows {
namespace {

TEST(MainStatusState, RefusesToCloseWhileItsOwnerHoldsIt) {
  MainStatusState state;
  state.boGet = true;
  EXPECT_FALSE(state.canUnload());
  state.boGet = false;
  EXPECT_TRUE(state.canUnload());
}

TEST(ViewStatusModel, RefusesToCloseUntilTheWriterEnds) {
  ViewStatusModel model;
  EXPECT_FALSE(model.canUnload());
  EXPECT_FALSE(model.okEnabled());
  EXPECT_FALSE(model.okVisible());
}

TEST(ViewStatusModel, ClosesAtTheEndOfAWriteWithoutFailures) {
  ViewStatusModel model;
  EXPECT_EQ(model.EnableOK(), ViewStatusModel::Finish::Close);
  EXPECT_TRUE(model.canUnload());
  EXPECT_FALSE(model.okVisible());
  EXPECT_FALSE(model.enlarged());
}

TEST(ViewStatusModel, StaysOpenWithItsOkButtonAfterAFailedStep) {
  ViewStatusModel model;
  model.MarkFailed();
  // MarkFailed only remembers the failure; EnableOK ends the write and, because of it, returns
  // ShowOk where a write without failures gets Close.
  EXPECT_FALSE(model.canUnload()) << "a failed step does not end the write";
  EXPECT_EQ(model.EnableOK(), ViewStatusModel::Finish::ShowOk);
  EXPECT_TRUE(model.okVisible());
  EXPECT_TRUE(model.okEnabled());
  EXPECT_TRUE(model.enlarged());
  EXPECT_TRUE(model.canUnload());
}

TEST(ViewStatusModel, TheLoadReportShowsOk) {
  ViewStatusModel model;
  // The report reaches the enlarged state with OK directly, without a failed step or EnableOK.
  model.showReport();
  EXPECT_TRUE(model.okVisible());
  EXPECT_TRUE(model.okEnabled());
  EXPECT_TRUE(model.enlarged());
}

}  // namespace
}  // namespace tev::windows
