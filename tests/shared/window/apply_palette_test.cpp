/*
 * Checks that ApplyPalette carries the colour fields of a configuration record into the window
 * library, first as palette values and then as attributes of a popup drawn on the screen. An
 * attribute holds the background in its high digit and the text colour in its low one.
 */
#include <gtest/gtest.h>

#include "shared/config/config_record.h"
#include "window_fixture.h"

namespace dorv {
namespace {

TEST(ApplyPalette, TheDefaultRecordGivesTheDefaultPalette) {
  testing::WindowFixture f;
  // Starts from other values, so the defaults seen later must come from ApplyPalette.
  f.windows.setPalette(Palette{.windowColor = 1, .shadowOn = false});
  f.windows.ApplyPalette(ConfigRecord::defaults());
  const Palette p = f.windows.palette();
  const Palette d;
  EXPECT_EQ(p.normal(), d.normal());
  EXPECT_EQ(p.frame(), d.frame());
  EXPECT_EQ(p.header(), d.header());
  EXPECT_EQ(p.shadow(), d.shadow());
  EXPECT_EQ(p.select(), d.select());
  EXPECT_EQ(p.capital(), d.capital());
  EXPECT_TRUE(p.shadowOn);
}

TEST(ApplyPalette, EachFieldGoesToItsRoleOnScreen) {
  testing::WindowFixture f;
  ConfigRecord r = ConfigRecord::defaults();
  r.windowColor = 1;
  r.windowBackground = 2;
  r.frameColor = 3;
  r.frameBackground = 4;
  r.headerColor = 5;
  r.headerBackground = 6;
  // 17 is 16 + 1: blink sets 0x80, background 7 adds 0x70 and blue adds 1, giving 0xF1.
  r.shadowColor = 17;  // blinking blue
  r.shadowBackground = 7;
  r.selectColor = 9;
  r.selectBackground = 1;
  r.capitalColor = 10;
  r.shadowOn = true;
  f.windows.ApplyPalette(r);
  f.windows.openPopup(10, 5, 30, 10, "[ T ]");
  EXPECT_EQ(f.screen.attrAt(15, 7), 0x21);
  EXPECT_EQ(f.screen.attrAt(10, 5), 0x43);
  EXPECT_EQ(f.screen.attrAt(18, 5), 0x65);
  EXPECT_EQ(f.screen.attrAt(31, 7), 0xF1);
  EXPECT_EQ(f.windows.palette().select(), 0x19);
  EXPECT_EQ(f.windows.palette().capital(), 0x2A) << "hot letters on the window background";

  r.shadowOn = false;
  f.windows.ApplyPalette(r);
  f.windows.openPopup(40, 5, 50, 10, "");
  // Column 51 would be the first shadow column of this popup, and the first popup does not reach
  // it.
  EXPECT_EQ(f.screen.charAt(51, 7), ' ');
}

}  // namespace
}  // namespace dorv
