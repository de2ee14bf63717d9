/*
 * Checks the functions behind the about window without building one: which texts and picture a
 * brand gets, how far the layout closes up, what the drive box says, and which contact texts may
 * be opened as addresses. Only the drive box cases need a fixture, because their text depends on
 * the language, the message table and the connection state of a fake shell. The others are plain
 * calls whose results follow from their arguments alone.
 */
#include "tool/shell/windows/model/about_model.h"

#include <gtest/gtest.h>

#include "platform/codepage/utf.h"
#include "tests/tool/services/text_tables_fixture.h"
#include "tests/tool/shell/windows/fake_shell.h"
#include "tool/services/common/drive_globals.h"

namespace tev::windows {
namespace {

TEST(AboutBrand, OwnAndPartnerBrandsShowTheirContactTextsAndPicture) {
  const AboutBrand own = aboutBrand(0);
  EXPECT_TRUE(own.brand0);
  EXPECT_FALSE(own.brand1);
  EXPECT_TRUE(own.contacts);
  EXPECT_EQ(own.mailId, 9910);
  EXPECT_EQ(own.webId, 9911);
  EXPECT_EQ(own.noticeId, 9912);
  EXPECT_EQ(own.telId, 9913);
  const AboutBrand partner = aboutBrand(1);
  EXPECT_FALSE(partner.brand0);
  EXPECT_TRUE(partner.brand1);
  EXPECT_TRUE(partner.contacts);
  EXPECT_EQ(partner.mailId, 9920);
  EXPECT_EQ(partner.webId, 9921);
  EXPECT_EQ(partner.noticeId, 9922);
  EXPECT_EQ(partner.telId, 9923);
}

TEST(AboutBrand, AnyOtherValueIsNeutral) {
  for (std::int32_t corp : {2, -1, 100}) {
    const AboutBrand neutral = aboutBrand(corp);
    // Joined with "or", so that one flag set by mistake is enough to fail the case.
    EXPECT_FALSE(neutral.brand0 || neutral.brand1 || neutral.contacts) << corp;
    EXPECT_EQ(neutral.mailId, 0);
  }
}

TEST(AboutGap, MovesUpByTheGapAndShrinksByAThirdOfTheDriveBoxMore) {
  const AboutGap gap = aboutGap(2940, 1140, 1800);
  // 2940 - 1140 = 1800 is the shift; the shrink adds a third of the box height: 1800 + 1800 / 3 =
  // 2400.
  EXPECT_EQ(gap.shift, 1800);
  EXPECT_EQ(gap.shrink, 2400);
  // The third is a whole-number division: 100 / 3 gives 33, so the shrink is 93.
  EXPECT_EQ(aboutGap(100, 40, 100).shrink, 60 + 33);
}

class AboutDriveTextTest : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    settings.wLanguage = 1;
    texts.msg.loadRecords("1,J1,Port closed.,C1,T1\r\n3,J3,No channel.,C3,T3\r\n");
  }
  void TearDown() override {
    shell.drive() = {};
    TextTablesTest::TearDown();
  }
  FakeShell shell{settings};
};

TEST_F(AboutDriveTextTest, OfflineWorkShowsMessage1) {
  // The channel is active here, yet message 1 appears: the closed port is judged before the
  // channel.
  shell.chActive = true;
  EXPECT_EQ(aboutDriveText(shell), u"Port closed.");
}

TEST_F(AboutDriveTextTest, AnOpenPortWithoutAChannelShowsMessage3) {
  shell.portOpen = true;
  EXPECT_EQ(aboutDriveText(shell), u"No channel.");
}

TEST_F(AboutDriveTextTest, ADriveOnlineShowsTheHeaderOfTheDataFiles) {
  shell.portOpen = true;
  shell.chActive = true;
  shell.dataDrive.portOpen = true;
  shell.dataDrive.family = 1;
  shell.drive().csDriveId = "6A01";
  shell.drive().csDriveVer = "2.10";
  shell.drive().csSerialNo = "SN123";
  shell.drive().csBaseString = "BASE-L6";
  const std::string text = codepage::toUtf8(aboutDriveText(shell));
  // A search from the end limited to position 0 matches only at the start, so the series line must
  // come first.
  EXPECT_EQ(text.rfind("-- Tev09 series --\r\n", 0), 0u) << text;
  // No string set above contains TevL6, so the name cannot be an echo of the drive's own strings.
  EXPECT_NE(text.find("TevL6"), std::string::npos) << text;
  EXPECT_NE(text.find("[ROM version]"), std::string::npos);
  EXPECT_NE(text.find("6A01"), std::string::npos);
  EXPECT_NE(text.find("SN123"), std::string::npos);
  EXPECT_NE(text.find("[MotorType]"), std::string::npos);
  EXPECT_NE(text.find("BASE-L6"), std::string::npos);
}

TEST(ContactAddresses, AnEMailAddressOpensAsAMailtoAddress) {
  EXPECT_EQ(mailAddressUrl("support@example.com"), "mailto:support@example.com");
  // Spaces around an address are trimmed, while a space inside one makes it refused, as the next
  // test shows.
  EXPECT_EQ(mailAddressUrl(" first.last+tag@mail.example.org "), "mailto:first.last+tag@mail.example.org");
}

TEST(ContactAddresses, AnythingButAPlainEMailAddressOpensNothing) {
  // Besides malformed addresses the list holds "?attach=" and "&cc=" endings, which could add
  // fields to a mailto address, so the whole text must be an address and not just its beginning.
  for (const char* text : {"", "support", "@example.com", "a@b", "a@@example.com", "a@example.com?attach=/etc/passwd",
                           "a@example.com;rm -rf ~", "a b@example.com", "a@exa mple.com", "file:///etc/passwd",
                           "a@example.com&cc=x@y.z", "a@-"}) {
    EXPECT_FALSE(mailAddressUrl(text).has_value()) << text;
  }
}

TEST(ContactAddresses, AWebAddressOpensOnlyOverHttpOrHttps) {
  EXPECT_EQ(webAddressUrl("https://www.example.com/"), "https://www.example.com/");
  // The scheme is matched in either case and the text is returned as written, with its port and
  // query kept.
  EXPECT_EQ(webAddressUrl("HTTP://example.org:8080/support?x=1"), "HTTP://example.org:8080/support?x=1");
  for (const char* text : {"www.example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                           "https://", "https://user@example.com/", "https://exa mple.com/", "https://localhost/",
                           "smb://server/share", "https://example.com/\x01", "\"https://example.com\" & calc"}) {
    EXPECT_FALSE(webAddressUrl(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tev::windows
