/*
 * Checks the key queue between a scripted source and the code that reads keys. A special key takes
 * two reads, 0 and then its scan code. keyPressed may move a key from the source into the queue:
 * unreadKey puts one ahead of it, while stuffKeys empties the queue but leaves keys still in the
 * source.
 */
#include "platform/pc/keyboard.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

TEST(Keyboard, ExtendedKeysReadAsZeroThenScanCode) {
  ScriptedKeys script({'a', keys::up, keys::enter});
  Keyboard kb(script);
  EXPECT_EQ(kb.readKey(), 'a');
  EXPECT_EQ(kb.readKey(), 0);
  EXPECT_TRUE(kb.keyPressed());
  EXPECT_EQ(kb.readKey(), 0x48);
  EXPECT_EQ(kb.readKey(), 13);
  EXPECT_FALSE(kb.keyPressed());
  EXPECT_THROW(kb.readKey(), KeysExhausted);
}

TEST(Keyboard, AnUnreadKeyComesAgainBeforeTheWaitingOnes) {
  ScriptedKeys script({'1', '2', '3'});
  Keyboard kb(script);
  EXPECT_EQ(kb.readKey(), '1');
  ASSERT_TRUE(kb.keyPressed());  // '2' waits
  kb.unreadKey('1');
  EXPECT_EQ(kb.readKey(), '1');
  EXPECT_EQ(kb.readKey(), '2');
  EXPECT_EQ(kb.readKey(), '3');
}

TEST(Keyboard, StuffKeysReplacesWhatWaitsAndComesFirst) {
  ScriptedKeys script({'x', 'y'});
  Keyboard kb(script);
  ASSERT_TRUE(kb.keyPressed());  // 'x' is now waiting in the queue
  kb.stuffKeys(keys::esc, keys::left, keys::enter);
  EXPECT_EQ(kb.readKey(), 27);
  EXPECT_EQ(kb.readKey(), 0);
  EXPECT_EQ(kb.readKey(), 0x4B);
  EXPECT_EQ(kb.readKey(), 13);
  EXPECT_EQ(kb.readKey(), 'y') << "keys typed later are not discarded";
}

}  // namespace
}  // namespace dorv
