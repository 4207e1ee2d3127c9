#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ulk/Iterator.h"

namespace {

struct Thing {
    int id;
};

typedef std::vector<Thing*> Things;
typedef ulk::ContainerIterator<Things, ulk::non_const_tag, Thing*> ThingIterator;

// Runs a full loop through the interface, as callers do.
std::vector<int> loop(ulk::IIterator<Thing*>& it) {
    std::vector<int> seen;
    while (it.hasNext()) seen.push_back(it.next()->id);
    return seen;
}

}  // namespace

TEST(ContainerIterator, EmptyVector) {
    Things none;
    ThingIterator it(none);
    EXPECT_FALSE(it.hasNext());
    EXPECT_FALSE(it.hasNext());  // still at the beginning, nothing to hand out
    it.reset();
    EXPECT_FALSE(it.hasNext());
}

TEST(ContainerIterator, LoopsRewindThemselves) {
    Thing a{1}, b{2}, c{3};
    Things v{&a, &b, &c};
    ThingIterator it(v);
    ulk::IIterator<Thing*>& i = it;
    EXPECT_EQ(loop(i), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loop(i), (std::vector<int>{1, 2, 3}));  // no reset in between

    // reset in the middle starts over
    ASSERT_TRUE(i.hasNext());
    EXPECT_EQ(i.next()->id, 1);
    EXPECT_EQ(i.next()->id, 2);
    i.reset();
    EXPECT_EQ(loop(i), (std::vector<int>{1, 2, 3}));
}

TEST(ContainerIterator, ElementsAreTheContainersOwn) {
    Thing a{1}, b{2};
    Things v{&a, &b};
    ThingIterator it(v);
    while (it.hasNext()) it.next()->id *= 10;  // pointers, not copies
    EXPECT_EQ(a.id, 10);
    EXPECT_EQ(b.id, 20);

    // non_const_tag with a reference element type writes into the container.
    std::vector<int> ints{1, 2, 3};
    ulk::ContainerIterator<std::vector<int>, ulk::non_const_tag, int&> refs(ints);
    while (refs.hasNext()) refs.next() += 5;
    EXPECT_EQ(ints, (std::vector<int>{6, 7, 8}));

    // const_tag walks a const container.
    const std::vector<std::string> names{"x", "y"};
    ulk::ContainerIterator<std::vector<std::string>, ulk::const_tag, std::string> read(names);
    std::string all;
    while (read.hasNext()) all += read.next();
    EXPECT_EQ(all, "xy");
}

TEST(ContainerIterator, ResetFollowsARefilledContainer) {
    // A result list reused between queries: cleared and refilled (here with
    // a reallocation) under a kept iterator, which is reset before use.
    Thing a{1}, b{2}, c{3};
    Things v{&a};
    ThingIterator it(v);
    EXPECT_EQ(loop(it), (std::vector<int>{1}));
    v.clear();
    v.shrink_to_fit();
    for (int i = 0; i < 100; ++i) v.push_back(i % 2 ? &b : &c);
    it.reset();
    std::vector<int> seen = loop(it);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_EQ(seen[0], 3);
    EXPECT_EQ(seen[99], 2);
}
