/*
 * Checks that a ReceiverRef yields its receiver's address while that receiver lives, reads as null
 * and empty once it is destroyed, and compares equal to another reference of the same receiver.
 */
#include "tool/ui/drive_receiver.h"

#include <gtest/gtest.h>

#include <memory>

namespace tev::ui {
namespace {

class Receiver : public DriveReceiver {
 public:
  bool receiverVisible() const override { return true; }
};

TEST(ReceiverRef, NamesTheReceiverWhileItLives) {
  auto receiver = std::make_unique<Receiver>();
  const ReceiverRef ref = receiver->ref();
  EXPECT_EQ(ref.get(), receiver.get());
  EXPECT_FALSE(ref.empty());
  receiver.reset();
  // ref is still in scope here, outliving the receiver it came from.
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref.empty());
}

TEST(ReceiverRef, EmptyReferenceNamesNothing) {
  const ReceiverRef ref;
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref.empty());
}

TEST(ReceiverRef, ReferencesOfOneReceiverCompareEqual) {
  Receiver a;
  Receiver b;
  EXPECT_EQ(a.ref(), a.ref());
  EXPECT_FALSE(a.ref() == b.ref());
}

}  // namespace
}  // namespace tev::ui
