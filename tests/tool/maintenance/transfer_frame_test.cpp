// The transfer frame's rules without widgets: the buttons vSetButtons
// enables, the activation rules in order, the unload refusal and the resize
// layout.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tool/maintenance/transfer_frame.h"

namespace tev::maintenance {
namespace {

using B = TransferButton;

// Stands in for the window's buttons and records what the frame sets. A button the frame never
// touches gets no entry in the map, so "left as it is" can be told apart from "disabled".
class Buttons : public TransferButtons {
 public:
  std::map<B, bool> enabled;
  bool empty = true;
  void enableButton(B b, bool on) override { enabled[b] = on; }
  bool textEmpty() const override { return empty; }
};

TEST(TransferFrameTest, SetButtonsFollowsTextAndPort) {
  struct Case {
    const char* name;
    bool enable;
    bool textEmpty;
    bool portOpen;
    std::map<B, bool> want;  // buttons not named keep their state (absent)
  };
  const Case cases[] = {
      {"False disables all five", false, false, true,
       {{B::Download, false}, {B::Upload, false}, {B::Open, false}, {B::Save, false}, {B::Close, false}}},
      {"no text, port open: no download and no save, upload again", true, true, true,
       {{B::Download, false}, {B::Upload, true}, {B::Save, false}, {B::Open, true}, {B::Close, true}}},
      {"no text without port: upload stays as it is", true, true, false,
       {{B::Download, false}, {B::Save, false}, {B::Open, true}, {B::Close, true}}},
      {"text and port open: all enabled", true, false, true,
       {{B::Download, true}, {B::Upload, true}, {B::Save, true}, {B::Open, true}, {B::Close, true}}},
      {"text without port: the three stay as they are", true, false, false, {{B::Open, true}, {B::Close, true}}},
  };
  // Every case gets a new Buttons, since an entry left by an earlier case would look like a button
  // set in this one.
  for (const Case& c : cases) {
    Buttons buttons;
    buttons.empty = c.textEmpty;
    TransferFrame frame(buttons);
    frame.vSetButtons(c.enable, c.portOpen);
    // The maps are compared whole, so a button set that should have been left alone fails the case
    // just as a missing or wrong one does.
    EXPECT_EQ(buttons.enabled, c.want) << c.name;
  }
}

// Answers the frame's questions about the two progress windows from plain flags and logs each
// action in order, so one comparison shows both what was done and that nothing else was.
class Host : public ActivationHost {
 public:
  bool writeShown = false;
  bool progress = false;
  std::vector<std::string> calls;
  bool writeProgressShown() const override { return writeShown; }
  void focusWriteProgress() override { calls.push_back("focus write"); }
  bool progressShown() const override { return progress; }
  void focusProgress() override { calls.push_back("focus progress"); }
  void startUpload() override { calls.push_back("upload"); }
};

TEST(TransferFrameTest, ActivationRulesInOrder) {
  struct Case {
    const char* name;
    bool downloading, uploading, writeShown, progressShown;
    std::vector<std::string> calls;
    bool downloadingAfter, uploadingAfter;
  };
  // The two stale states differ: a download flag without its window is cleared and an upload
  // starts, while an upload flag without its window is only cleared, with no call to the host.
  const Case cases[] = {
      {"nothing running", false, false, false, false, {}, false, false},
      {"download with its window: focus", true, false, true, false, {"focus write"}, true, false},
      {"download without its window: cleared, upload starts", true, false, false, false, {"upload"}, false, false},
      {"upload with its window: focus", false, true, false, true, {"focus progress"}, false, true},
      {"upload without its window: cleared", false, true, false, false, {}, false, false},
  };
  for (const Case& c : cases) {
    Buttons buttons;
    TransferFrame frame(buttons);
    // The flags are set directly to stage a run, so no transfer is needed; recover reads them and
    // may clear them.
    frame.boDownloading = c.downloading;
    frame.boUploading = c.uploading;
    Host host;
    host.writeShown = c.writeShown;
    host.progress = c.progressShown;
    frame.recover(host);
    EXPECT_EQ(host.calls, c.calls) << c.name;
    EXPECT_EQ(frame.boDownloading, c.downloadingAfter) << c.name;
    EXPECT_EQ(frame.boUploading, c.uploadingAfter) << c.name;
  }
}

TEST(TransferFrameTest, UnloadRefusedWhileEitherRuns) {
  Buttons buttons;
  TransferFrame frame(buttons);
  EXPECT_TRUE(frame.queryUnload());
  frame.boUploading = true;
  EXPECT_FALSE(frame.queryUnload());
  // Cleared before the other flag is set, so that the last refusal comes from the download alone.
  frame.boUploading = false;
  frame.boDownloading = true;
  EXPECT_FALSE(frame.queryUnload());
}

TEST(TransferFrameTest, ResizeKeepsRightOffsetsAndTheMinimum) {
  // The backup window at 15 twips a pixel: 441 × 265, cmdClose at 332, fFile
  // at 324, the text at 4,4 of 313 × 253.
  const FrameMeasure m = measureFrame(441, 265, {332, 4, 97, 25}, {324, 156, 113, 81}, {4, 4, 313, 253});
  // Distances from the right edge: 441 - 332 = 109 here and 441 - 324 = 117 for the frames. The
  // bottom margin is what lies below the text: 265 - (4 + 253) = 8.
  EXPECT_EQ(m.closeOffset, 109);
  EXPECT_EQ(m.frameOffset, 117);
  EXPECT_EQ(m.textBottomMargin, 8);
  // Even at the measured size the text width is not the measured 313: it follows from the frames'
  // left edge, 324 - 8 = 316.
  EXPECT_EQ(layoutFrame(m, 441, 265, 4), (FrameLayout{441, 265, 332, 324, 316, 253}));
  // 200 pixels wider and 100 higher: the offsets give 641 - 109 = 532 and 641 - 117 = 524, and the
  // text height is 365 - 4 - 8 = 353.
  const FrameLayout wide = layoutFrame(m, 641, 365, 4);
  EXPECT_EQ(wide.closeLeft, 532);
  EXPECT_EQ(wide.framesLeft, 524);
  EXPECT_EQ(wide.textWidth, 524 - 8);
  EXPECT_EQ(wide.textHeight, 353) << "the bottom margin is kept";
  // Both sizes are below the measured ones, which serve as the minimum; the button is then placed
  // from the corrected width, 441 - 109 = 332, not from 200.
  const FrameLayout small = layoutFrame(m, 200, 100, 4);
  EXPECT_EQ(small.width, 441) << "set back to the minimum";
  EXPECT_EQ(small.height, 265);
  EXPECT_EQ(small.closeLeft, 332);
}

}  // namespace
}  // namespace tev::maintenance
