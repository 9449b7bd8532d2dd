/*
 * Checks the shell walk table in three ways: by the distribution of entry sizes, by selected rows
 * written out in full, and by properties that hold for every configuration. Entry turns a row into
 * plain ids so that rows can be compared and printed.
 */
#include "vek/gridindex/ShellWalkTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using vek::internal::mg_table;

std::vector<std::uint32_t> Entry(std::size_t i_configuration)
{
    std::vector<std::uint32_t> ids;
    for (const vek::CubeElement<3>& element : mg_table[i_configuration]) {
        ids.push_back(element.GetValue());
    }
    return ids;
}

TEST(ShellWalkTable, EntrySizesFollowTheRule)
{
    std::map<std::size_t, int> histogram;
    std::size_t total = 0;
    for (const auto& entry : mg_table) {
        ++histogram[entry.size()];
        total += entry.size();
    }
    // Keys are entry sizes and values are how many configurations have that size. The values add
    // up to 256, and the sizes weighted by them to the 2880 checked below.
    const std::map<std::size_t, int> expected = {{0, 2},   {6, 16},  {8, 30},  {10, 48}, {11, 24},
                                                 {12, 40}, {13, 48}, {14, 30}, {15, 16}, {18, 2}};
    EXPECT_EQ(expected, histogram);
    EXPECT_EQ(2880u, total);
}

TEST(ShellWalkTable, TellingRows)
{
    using Ids = std::vector<std::uint32_t>;
    // Rows 1 and 254 are complements, as are 105 and 150. The latter two cross all 12 edges and 6
    // faces, hence 18 ids. Row 128 sets only vertex 7, which touches three edges and three faces.
    const std::map<std::size_t, Ids> rows = {
        {0, {}},
        {1, {8, 16, 24, 32, 40, 48}},
        {3, {16, 17, 24, 32, 33, 40, 48, 49}},
        {6, {8, 10, 16, 17, 24, 33, 34, 40, 42, 48, 49}},
        {15, {32, 33, 34, 35, 40, 42, 48, 49}},
        {24, {10, 12, 17, 20, 24, 28, 32, 35, 40, 42, 48, 49}},
        {105, {8, 10, 12, 14, 16, 17, 20, 21, 24, 28, 32, 33, 34, 35, 40, 42, 48, 49}},
        {128, {14, 21, 28, 35, 42, 49}},
        {150, {8, 10, 12, 14, 16, 17, 20, 21, 24, 28, 32, 33, 34, 35, 40, 42, 48, 49}},
        {254, {8, 16, 24, 32, 40, 48}},
        {255, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.second, Entry(row.first)) << "configuration " << row.first;
    }
}

TEST(ShellWalkTable, ComplementaryEntriesAreEqualAndAscending)
{
    for (std::size_t configuration = 0; configuration < 256; ++configuration) {
        const std::vector<std::uint32_t> entry = Entry(configuration);
        EXPECT_EQ(entry, Entry(255 - configuration)) << configuration;
        for (std::size_t i = 0; i < entry.size(); ++i) {
            const std::uint32_t dimensionality = vek::CubeElement<3>(entry[i]).GetDimensionality();
            EXPECT_TRUE(dimensionality == 1 || dimensionality == 2) << entry[i];
            if (i > 0) {
                // Strictly less, so a repeated id fails as well as a misplaced one.
                EXPECT_LT(entry[i - 1], entry[i]) << configuration;
            }
        }
    }
}

} // namespace
