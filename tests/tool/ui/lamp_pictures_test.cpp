/*
 * Samples single pixels of the drawn lamp and arrow pictures instead of comparing whole images.
 * The lamps are judged by their centre colour and a transparent corner, the hidden lamp by having
 * no drawn pixel, and the arrow by how far left its drawing reaches in each frame.
 */
#include "tool/ui/lamp_pictures.h"

#include <QImage>

#include "tests/tool/services/qt/qt_fixture.h"

namespace tev::ui {
namespace {

using LampPictures = services::QtServices;

// Halves round down: a 13 pixel picture is sampled at 6, 6 and a 16 pixel one at 8, 8.
QColor centre(const QPixmap& picture) { return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2); }

bool blank(const QPixmap& picture) {
  const QImage image = picture.toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).alpha() != 0) return false;
    }
  }
  return true;
}

TEST_F(LampPictures, EachPictureIsDrawnInItsColourAndHideDrawsNothing) {
  struct Case {
    const char* name;
    QPixmap picture;
    QColor colour;
  };
  const Case cases[] = {
      {"imlSig Green", sigPicture(SigImage::Green, 16), QColor(0, 170, 0)},
      {"imlSig Yellow", sigPicture(SigImage::Yellow, 16), QColor(230, 200, 0)},
      {"imlSig Red", sigPicture(SigImage::Red, 16), QColor(210, 0, 0)},
      {"imlSig Black", sigPicture(SigImage::Black, 16), QColor(0, 0, 0)},
      {"imlLamp Green", lampPicture(LampImage::Green, 13), QColor(0, 170, 0)},
      {"imlLamp Yellow", lampPicture(LampImage::Yellow, 13), QColor(230, 200, 0)},
      {"imlLamp Red", lampPicture(LampImage::Red, 13), QColor(210, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(centre(c.picture), c.colour);
    EXPECT_EQ(c.picture.toImage().pixelColor(0, 0).alpha(), 0) << "the corners stay transparent";
  }
  const QPixmap hide = lampPicture(LampImage::Hide, 13);
  // A pixmap of size zero would also count as blank, so the size is checked as well.
  EXPECT_EQ(hide.size(), QSize(13, 13));
  EXPECT_TRUE(blank(hide));
  EXPECT_EQ(centre(runningPicture(true, 20)), lampColor(SigImage::Green));
  EXPECT_EQ(centre(runningPicture(false, 20)), lampColor(SigImage::Black));
}

TEST_F(LampPictures, TheArrowMovesLeftFrameByFrame) {
  // The leftmost drawn column of each frame's middle row.
  const auto tipAt = [](const QPixmap& picture) {
    const QImage image = picture.toImage();
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, image.height() / 2).alpha() != 0) return x;
    }
    return -1;
  };
  const int one = tipAt(arrowPicture(1, 24));
  const int two = tipAt(arrowPicture(2, 24));
  const int three = tipAt(arrowPicture(3, 24));
  EXPECT_GT(one, two);
  EXPECT_GT(two, three);
  // A blank third frame would give -1 and still pass the comparison above, so the tip must also
  // lie inside the picture.
  EXPECT_GE(three, 0);
  EXPECT_EQ(arrowPicture(2, 24).size(), QSize(24, 24));
}

}  // namespace
}  // namespace tev::ui
