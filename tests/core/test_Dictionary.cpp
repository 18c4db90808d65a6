/*
 * Checks the order of keys, the result of reading an absent key, and the error raised when a key
 * is added twice, with keys compared exactly or as text.
 */
#include "core/Dictionary.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

TEST(Dictionary, keepsInsertionOrderAndNeverInsertsOnRead)
{
    Dictionary d;
    d.Add("b", int32_t(1));
    d.Add("a", QStringLiteral("x"));
    d.Add("c", true);
    EXPECT_TRUE(d.Item("missing").isEmpty());
    EXPECT_FALSE(d.Exists("missing"));
    // Assigning to a present key keeps its place, while an absent key is appended, so the order
    // becomes b, a, c, d.
    d.setItem("a", int32_t(2));
    d.setItem("d", int32_t(3));
    EXPECT_EQ(d.Keys(), QStringList({"b", "a", "c", "d"}));
    EXPECT_EQ(d.Item("a"), Variant(int32_t(2)));
    d.Remove("b");
    d.Remove("missing");
    EXPECT_EQ(d.Keys(), QStringList({"a", "c", "d"}));
    EXPECT_EQ(d.Item("d"), Variant(int32_t(3)));
    EXPECT_EQ(d.Count(), 3);
}

TEST(Dictionary, addingAPresentKeyRaises457)
{
    Dictionary exact;
    exact.Add("Key", int32_t(1));
    exact.Add("key", int32_t(2));
    EXPECT_EQ(testSupport::raisedNumber([&] { exact.Add("Key", int32_t(3)); }), vbErrors::duplicateKey);
    // The refused Add leaves the stored value as it was.
    EXPECT_EQ(exact.Item("Key"), Variant(int32_t(1)));

    Dictionary text(Dictionary::Compare::Text);
    text.Add("Key", int32_t(1));
    EXPECT_EQ(testSupport::raisedNumber([&] { text.Add("KEY", int32_t(2)); }), vbErrors::duplicateKey);
    EXPECT_EQ(text.Item("kEy"), Variant(int32_t(1)));
    EXPECT_EQ(text.Keys(), QStringList({"Key"}));
}
