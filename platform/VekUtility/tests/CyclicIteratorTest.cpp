/*
 * Steps cyclic iterators over a vector and a list past both ends, including a container of one
 * element and one whose ends change under the iterator.
 */
#include "VekUtility/CyclicIterator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <vector>

namespace {

TEST(CyclicIterator, WrapsAtBothEnds)
{
    std::vector<int> values{1, 2, 3};
    vek::cyclic_iterator<std::vector<int>> position(values, values.begin() + 2);
    EXPECT_EQ(3, *position);
    EXPECT_EQ(1, *++position);
    EXPECT_EQ(3, *--position);
    EXPECT_EQ(3, *position--);
    EXPECT_EQ(2, *position);
    vek::cyclic_iterator<std::vector<int>> walker = position;
    // Six steps are two full rounds of three elements, so the walker is back at 2.
    for (int step = 0; step < 6; ++step) {
        ++walker;
    }
    EXPECT_EQ(position, walker);

    std::vector<int> single{7};
    vek::cyclic_iterator<std::vector<int>> only(single, single.begin());
    EXPECT_EQ(only, std::next(only));
    EXPECT_EQ(only, std::prev(only));
}

TEST(CyclicIterator, FollowsAListWhoseEndsChange)
{
    std::list<int> values{1, 2, 3};
    vek::cyclic_iterator<std::list<int>> last(values, std::prev(values.end()));
    // The iterator stands on 3, which neither change touches. Stepping then meets the new last
    // element 4 and wraps to 2, the new first.
    values.erase(values.begin());
    values.push_back(4);
    EXPECT_EQ(4, *++last);
    EXPECT_EQ(2, *++last);
    EXPECT_EQ(&values, &last.container());
}

} // namespace
