/*
 * Checks a list of shared pointers: reordering, removal, shared ownership and range errors. Most
 * tests start from abc() and compare names(), which joins the items' names so that content and
 * order are checked as one string.
 */
#include "core/clsObjectArray.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

namespace {
struct Named {
    QString name;
};

QString names(const clsObjectArray<Named>& list)
{
    QString out;
    for (const auto& item : list)
        out += item->name;
    return out;
}

clsObjectArray<Named> abc()
{
    clsObjectArray<Named> list;
    for (const char* n : {"A", "B", "C"})
        list.Add(std::make_shared<Named>(Named{n}));
    return list;
}
} // namespace

TEST(clsObjectArray, movesAndRemovesItems)
{
    auto list = abc();
    list.moveForward(0);
    EXPECT_EQ(names(list), "BAC");
    // Moving the first item back or the last one forward changes nothing and raises nothing; other
    // moves swap an item with its neighbour.
    list.moveBackward(0);
    list.moveForward(2);
    EXPECT_EQ(names(list), "BAC");
    list.moveBackward(2);
    EXPECT_EQ(names(list), "BCA");

    auto other = abc();
    other.Remove(1);
    EXPECT_EQ(names(other), "AC");
    EXPECT_EQ(other.Count(), 2);
    other.Remove(0);
    // The first removal shifts C down to position 0, so the same index removes it too.
    other.Remove(0);
    EXPECT_EQ(other.Count(), 0);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(clsObjectArray, holdsReferences)
{
    auto shared = std::make_shared<Named>(Named{"S"});
    clsObjectArray<Named> one, two;
    one.Add(shared);
    two.Add(shared);
    one.Item(0)->name = "T";
    EXPECT_EQ(two.Item(0)->name, "T");
}

TEST(clsObjectArray, positionsOutsideTheListRaiseError9)
{
    auto list = abc();
    // These are the nearest invalid positions on both sides of a three-item list, and the failed
    // calls must leave its order alone.
    for (int32_t index : {-1, 3}) {
        EXPECT_EQ(testSupport::raisedNumber([&] { list.Item(index); }), vbErrors::subscriptOutOfRange);
        EXPECT_EQ(testSupport::raisedNumber([&] { list.moveForward(index); }), vbErrors::subscriptOutOfRange);
        EXPECT_EQ(testSupport::raisedNumber([&] { list.moveBackward(index); }), vbErrors::subscriptOutOfRange);
        EXPECT_EQ(testSupport::raisedNumber([&] { list.Remove(index); }), vbErrors::subscriptOutOfRange);
    }
    EXPECT_EQ(names(list), "ABC");
}
