/*
 * Exercises the settings tree through Store's public calls: keys named by backslash-separated
 * paths, typed values under them, fallbacks, deletion, the dirty flag and copying. Every test
 * builds its own stores, changes them and reads them back, so the tests share no state and can run
 * in any order. Only the dirty test goes through a file, because a store must be loaded to start
 * clean with content in it.
 */
#include <gtest/gtest.h>

#include "platform/settings/store.h"
#include "tests/platform/settings/store_dump.h"
#include "tests/support/temp_dir.h"

namespace tev::settings {
namespace {

using Names = std::vector<std::string>;
// Two levels: the backslash separates keys, while the spaces belong to the second name.
const char* const kApp = "Software\\TevH6 Support Tool";

TEST(StoreTree, LooksUpKeysAndValuesWithoutCaseAndKeepsTheirCase) {
  Store store;
  store.setInt(kApp, "MonNo", 300);
  EXPECT_TRUE(store.keyExists("SOFTWARE\\tevh6 support tool"));
  EXPECT_EQ(store.getInt("software\\TEVH6 SUPPORT TOOL", "monno"), 300);
  // The empty path stands for the root, so this lists the top-level keys, in the spelling they
  // were created with.
  EXPECT_EQ(store.subKeys(""), Names{"Software"});
  EXPECT_EQ(store.subKeys("SOFTWARE"), Names{"TevH6 Support Tool"});

  // Setting under another spelling changes the value, not the stored names.
  store.setInt("SOFTWARE\\TEVH6 SUPPORT TOOL", "MONNO", 301);
  EXPECT_EQ(store.valueNames(kApp), Names{"MonNo"});
  EXPECT_EQ(store.getInt(kApp, "MonNo"), 301);
  EXPECT_EQ(store.subKeys("software"), Names{"TevH6 Support Tool"});
}

TEST(StoreTree, FoldsOnlyAsciiLetters) {
  Store store;
  // These letters lie outside ASCII, so the two spellings stay separate keys and the second call
  // must not overwrite the first.
  store.setString("Ä", "É", "upper");
  store.setString("ä", "é", "lower");
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(store.subKeys(""), (Names{"Ä", "ä"}));
  EXPECT_EQ(store.getString("Ä", "É"), "upper");
  EXPECT_EQ(store.getString("ä", "é"), "lower");
  // The key exists here, but its value is named É; value names follow the same ASCII-only folding
  // as keys.
  EXPECT_FALSE(store.getString("Ä", "é"));
}

TEST(StoreTree, SkipsEmptyNamesInKeyPaths) {
  Store store;
  // The leading, doubled and trailing backslashes give empty names, which are dropped, leaving the
  // path A\B.
  store.createKey("\\A\\\\B\\");
  EXPECT_TRUE(store.keyExists("A\\B"));
  EXPECT_EQ(store.subKeys(""), Names{"A"});
  EXPECT_EQ(store.subKeys("A"), Names{"B"});
  EXPECT_TRUE(store.keyExists(""));
  EXPECT_TRUE(store.keyExists("\\"));
}

TEST(StoreTree, CreatesParentsAndListsSubKeysInCreationOrder) {
  Store store;
  EXPECT_FALSE(store.keyExists("Root"));
  store.createKey("Root\\Zeta\\Deep");
  store.createKey("Root\\Alpha");
  // The parent is found as the existing Root, and the new name is stored as spelled. Order is by
  // creation, not alphabet: Zeta stays before Alpha.
  store.createKey("root\\MIDDLE");
  store.createKey("Root\\alpha");  // already there
  EXPECT_EQ(store.subKeys("Root"), (Names{"Zeta", "Alpha", "MIDDLE"}));
  EXPECT_EQ(store.subKeys("Root\\Zeta"), Names{"Deep"});
  // A key without children and a missing key both give an empty list; only keyExists tells them
  // apart.
  EXPECT_TRUE(store.subKeys("Root\\Zeta\\Deep").empty());
  EXPECT_TRUE(store.subKeys("Nowhere").empty());
  EXPECT_TRUE(store.valueNames("Nowhere").empty());
}

TEST(StoreTree, DeleteKeyRemovesWholeSubtree) {
  Store store;
  store.setInt("A\\B\\C", "x", 1);
  // An empty value name is the key's default value. It gives B content of its own beside the
  // subkey C, so the delete has both to remove.
  store.setString("A\\B", "", "default");
  store.setInt("A\\Other", "y", 2);

  EXPECT_TRUE(store.deleteKey("a\\b"));
  EXPECT_FALSE(store.keyExists("A\\B"));
  EXPECT_FALSE(store.keyExists("A\\B\\C"));
  EXPECT_FALSE(store.getInt("A\\B\\C", "x"));
  EXPECT_EQ(store.subKeys("A"), Names{"Other"});
  EXPECT_EQ(store.getInt("A\\Other", "y"), 2);

  // Recreating the key does not bring the old content back.
  store.createKey("A\\B");
  EXPECT_TRUE(store.subKeys("A\\B").empty());
  EXPECT_TRUE(store.valueNames("A\\B").empty());
}

TEST(StoreTree, DeleteKeyReportsWhatWasNotThere) {
  Store store;
  EXPECT_FALSE(store.deleteKey("A"));
  store.createKey("A\\B");
  EXPECT_FALSE(store.deleteKey("A\\C"));
  // B exists, but only under A: a missing parent makes the delete report false.
  EXPECT_FALSE(store.deleteKey("X\\B"));
  // The root cannot be deleted; the call reports false and leaves the tree as it was.
  EXPECT_FALSE(store.deleteKey(""));
  EXPECT_TRUE(store.keyExists("A\\B"));
}

TEST(StoreTree, ValuesAreTypedAndNamedPerKey) {
  Store store;
  store.setInt("K", "Number", -5);
  store.setString("K", "Text", "hello");
  store.setString("K", "", "the default");

  // The explicit types make the comparison cover the value's kind as well as its content.
  EXPECT_EQ(store.get("K", "Number"), Value(std::int32_t{-5}));
  EXPECT_EQ(store.get("K", "Text"), Value(std::string("hello")));
  EXPECT_EQ(store.getString("K", ""), "the default");
  EXPECT_EQ(store.valueNames("K"), (Names{"Number", "Text", ""}));

  // A value of the other kind reads as absent.
  EXPECT_FALSE(store.getString("K", "Number"));
  EXPECT_FALSE(store.getInt("K", "Text"));

  // Setting a value of the other kind replaces it in place.
  store.setString("K", "number", "now text");
  // The lower-case "number" matched the existing entry, which keeps its spelling and its first
  // place in the list.
  EXPECT_EQ(store.getString("K", "Number"), "now text");
  EXPECT_EQ(store.valueNames("K"), (Names{"Number", "Text", ""}));
}

TEST(StoreTree, FallbacksApplyWhenKeyValueOrKindIsMissing) {
  Store store;
  store.setString("K", "Text", "x");
  store.setInt("K", "Zero", 0);
  store.setString("K", "Empty", "");

  struct Row {
    const char* what;
    const char* key;
    const char* name;
  };
  // Each row misses at a different step. The first asks for "Zero", which does exist in K, so only
  // the key is at fault.
  for (const Row& row : {Row{"missing key", "Missing", "Zero"}, Row{"missing value", "K", "Missing"},
                         Row{"default value not set", "K", ""}}) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(store.intOr(row.key, row.name, 300), 300);
    EXPECT_EQ(store.stringOr(row.key, row.name, "fallback"), "fallback");
  }
  // Nothing is converted between kinds: text read as a number, or a number as text, gives the
  // fallback.
  EXPECT_EQ(store.intOr("K", "Text", -1), -1);
  EXPECT_EQ(store.stringOr("K", "Zero", "fb"), "fb");
  // Stored zero and empty text are real values, not absence.
  EXPECT_EQ(store.intOr("K", "Zero", 10), 0);
  EXPECT_EQ(store.stringOr("K", "Empty", "fb"), "");
}

TEST(StoreTree, DeleteValue) {
  Store store;
  store.setInt("K", "A", 1);
  store.setInt("K", "B", 2);
  EXPECT_TRUE(store.deleteValue("k", "a"));
  EXPECT_FALSE(store.get("K", "A"));
  EXPECT_EQ(store.valueNames("K"), Names{"B"});
  EXPECT_FALSE(store.deleteValue("K", "A"));
  EXPECT_FALSE(store.deleteValue("Missing", "B"));
  // The key stays after values are deleted from it; only deleteKey removes keys.
  EXPECT_TRUE(store.keyExists("K"));
}

TEST(StoreTree, DirtyFollowsRealChanges) {
  Store fresh;
  EXPECT_FALSE(fresh.dirty());
  fresh.setInt("K", "A", 1);
  EXPECT_TRUE(fresh.dirty());

  struct Change {
    const char* what;
    void (*apply)(Store&);
    bool dirties;
  };
  // Every row starts from key K holding A = 1. "same value" also spells the name "a", so neither a
  // matching write nor another case may count as a change.
  const Change changes[] = {
      {"read", [](Store& s) { (void)s.intOr("K", "A", 0); }, false},
      {"same value", [](Store& s) { s.setInt("K", "a", 1); }, false},
      {"existing key", [](Store& s) { s.createKey("k"); }, false},
      {"missing value deleted", [](Store& s) { s.deleteValue("K", "Z"); }, false},
      {"missing key deleted", [](Store& s) { s.deleteKey("K\\Z"); }, false},
      {"new value", [](Store& s) { s.setInt("K", "B", 1); }, true},
      {"changed value", [](Store& s) { s.setInt("K", "A", 2); }, true},
      {"changed kind", [](Store& s) { s.setString("K", "A", "1"); }, true},
      {"new key", [](Store& s) { s.createKey("K\\Sub"); }, true},
      {"deleted key", [](Store& s) { s.deleteKey("K"); }, true},
      {"deleted value", [](Store& s) { s.deleteValue("K", "A"); }, true},
  };
  tev::testing::TempDir dir;
  tev::testing::writeFixture(dir / "s.reg", "[K]\n\"A\"=dword:00000001\n");
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // A new store per row, so one row's change cannot reach the next.
    Store store(dir / "s.reg");
    ASSERT_TRUE(store.load()) << store.lastError();
    ASSERT_FALSE(store.dirty());
    change.apply(store);
    EXPECT_EQ(store.dirty(), change.dirties);
    if (store.dirty()) {
      ASSERT_TRUE(store.save()) << store.lastError();
      EXPECT_FALSE(store.dirty());
      // The save above wrote the changed tree to the file, so the fixture is put back to A = 1 for
      // the next row.
      tev::testing::writeFixture(dir / "s.reg", "[K]\n\"A\"=dword:00000001\n");
    }
  }
}

TEST(StoreTree, CopiesAreIndependent) {
  Store original;
  original.setInt("K\\Sub", "A", 1);
  Store copy(original);
  copy.setInt("K\\Sub", "A", 2);
  copy.deleteKey("K\\Sub");
  EXPECT_EQ(original.getInt("K\\Sub", "A"), 1);

  Store assigned;
  // Assigned before the original changes, so the default value set next must not show up in it.
  assigned = original;
  original.setString("K", "", "changed");
  EXPECT_FALSE(assigned.get("K", ""));
  EXPECT_EQ(dump(assigned), (Names{"[]", "[K]", "[K\\Sub]", "  A = int 1"}));
}

}  // namespace
}  // namespace tev::settings
