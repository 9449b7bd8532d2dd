/*
 * Checks the text tables of the schema's enumerations in both directions. One template walks a
 * table of numbers and names, writes and reads each row, then confirms that the next number is
 * refused. The other tests cover unset values, exact matching of names and the separation of
 * tables that share words. Both the numbers and the spellings are fixed here, so renumbering an
 * enumeration or renaming a value in a document format breaks a test.
 */
#include "DocumentHelpers.h"

#include "ProjectSchema/Abutment.h"
#include "ProjectSchema/Age.h"
#include "ProjectSchema/JawType.h"
#include "ProjectSchema/MeshSourceType.h"
#include "ProjectSchema/ProductType.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/Sex.h"
#include "ProjectSchema/SliceSetType.h"
#include "ProjectSchema/SupportType.h"
#include "ProjectSchema/Tube.h"
#include "ProjectSchema/VantorelGuide.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vantorel;
using vantorel::schema_test::LeafText;
using vantorel::schema_test::ReadLeaf;
using vantorel::schema_test::ReadLeafInto;

// E does not appear in the resulting type, so it cannot be deduced from a table and callers have
// to name it. The number is kept as an int to check the numeric value apart from the enumerator.
template <class E> using NameTable = std::vector<std::pair<int, char const*>>;

// Rows must be numbered from 0 without gaps, since the row count is taken as the first value
// without a name. For JawType that is 2 rows and therefore the value 2. The enumeration name
// serves only to label failures.
template <class E> void ExpectEveryRowRoundTrips(char const* i_enumeration, NameTable<E> const& i_rows)
{
    for (auto const& row : i_rows) {
        E const value = static_cast<E>(row.first);
        EXPECT_EQ(row.second, LeafText(value)) << i_enumeration << " " << row.first;
        EXPECT_EQ(value, ReadLeaf<E>(row.second)) << i_enumeration << " " << row.second;
    }
    // The value one past the last row has no name.
    E const unnamed = static_cast<E>(static_cast<int>(i_rows.size()));
    // Writing such a value has to throw; producing an empty or numeric text would leave a document
    // that cannot be read back.
    try {
        LeafText(unnamed);
        ADD_FAILURE() << i_enumeration << ": a value without name was written";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Unknown enum value.", error.what()) << i_enumeration;
    }
}

TEST(NamedEnum, EveryRowOfEveryTableSurvivesAWriteAndARead)
{
    // The enum keyword makes the lookup find the type even where a class member of the same name
    // would hide it.
    ExpectEveryRowRoundTrips<enum Abutment::PlacementType>(
        "Abutment::PlacementType", {{0, "automatic"}, {1, "lingual"}, {2, "buccal"}, {3, "custom"}});
    // Undefined is an ordinary named unit that can be written, so the refused value here is 4.
    ExpectEveryRowRoundTrips<Age::Format>("Age::Format", {{0, "days"}, {1, "months"}, {2, "years"}, {3, "undefined"}});
    ExpectEveryRowRoundTrips<JawType>("JawType", {{0, "mandible"}, {1, "maxilla"}});
    ExpectEveryRowRoundTrips<MeshSourceType>("MeshSourceType",
                                             {{0, "images"}, {1, "mask"}, {2, "file"}, {3, "mesh"}, {4, "unknown"}});
    // The last row, unsupported_product, is a real value with a text and is not the same as
    // NotSet, which follows it at 9.
    ExpectEveryRowRoundTrips<ProductType>("ProductType", {{0, "edition_alpha"},
                                                          {1, "edition_bravo"},
                                                          {2, "edition_charlie"},
                                                          {3, "edition_delta"},
                                                          {4, "edition_echo"},
                                                          {5, "edition_foxtrot"},
                                                          {6, "edition_golf"},
                                                          {7, "edition_hotel"},
                                                          {8, "unsupported_product"}});
    // Here none is a named choice meaning a value was given; an unset compression type is the
    // separate value 5.
    ExpectEveryRowRoundTrips<Scan::CompressionType>("Scan::CompressionType",
                                                    {{0, "ct"}, {1, "mr"}, {2, "min"}, {3, "air"}, {4, "none"}});
    ExpectEveryRowRoundTrips<Sex>("Sex", {{0, "male"}, {1, "female"}, {2, "undefined"}});
    // Names in this table use hyphens, while those of ProductType and VantorelGuide use
    // underscores; the reader does not treat them as equal.
    ExpectEveryRowRoundTrips<SliceSetType>("SliceSetType", {{0, "axial"},
                                                            {1, "axial-xray"},
                                                            {2, "sagittal"},
                                                            {3, "sagittal-xray"},
                                                            {4, "coronal"},
                                                            {5, "coronal-xray"},
                                                            {6, "cross-sectional"},
                                                            {7, "cross-sectional-xray"},
                                                            {8, "panoramic"},
                                                            {9, "panoramic-xray"},
                                                            {10, "implant-centric"},
                                                            {11, "independent-slices"}});
    ExpectEveryRowRoundTrips<SupportType>("SupportType", {{0, "bone"}, {1, "tooth"}, {2, "mucosa"}});
    ExpectEveryRowRoundTrips<Tube::TubeType>("Tube::TubeType",
                                             {{0, "safe"}, {1, "regular"}, {2, "fixation"}, {3, "dummy"}});
    ExpectEveryRowRoundTrips<VantorelGuide::UndercutRemovalVectorType>(
        "VantorelGuide::UndercutRemovalVectorType", {{0, "automatic"}, {1, "custom_angle"}, {2, "custom_vector"}});
    ExpectEveryRowRoundTrips<VantorelGuide::OverlapType>("VantorelGuide::OverlapType",
                                                         {{0, "automatic"}, {1, "custom"}});
}

TEST(NamedEnum, UnsetValuesRefuseToWrite)
{
    // Each NotSet number equals the row count of its table above, so NotSet is the very value that
    // the template tries as unnamed. Adding a name therefore means moving NotSet up by one;
    // otherwise NotSet would gain a text and unset fields could be written unnoticed.
    EXPECT_EQ(9, static_cast<int>(ProductType::NotSet));
    EXPECT_EQ(2, static_cast<int>(JawType::NotSet));
    EXPECT_EQ(12, static_cast<int>(SliceSetType::NotSet));
    EXPECT_EQ(3, static_cast<int>(SupportType::NotSet));
    EXPECT_EQ(5, static_cast<int>(Scan::CompressionType::NotSet));
    EXPECT_EQ(4, static_cast<int>(Tube::TubeType::NotSet));
    EXPECT_THROW(LeafText(JawType::NotSet), std::runtime_error);
    EXPECT_THROW(LeafText(SliceSetType::NotSet), std::runtime_error);
}

TEST(NamedEnum, NamesMatchExactly)
{
    EXPECT_EQ(JawType::Mandible, ReadLeaf<JawType>("mandible", JawType::NotSet));
    // Case, blanks on either side and the numeric value all count as mismatches. Leading blanks
    // are not skipped here, unlike when reading numbers.
    for (char const* text : {"Mandible", "", " mandible", "mandible ", "MANDIBLE", "0"}) {
        // Starts at a value other than the one the near misses resemble, so that a lenient match
        // would show as a change to Mandible.
        JawType target = JawType::Maxilla;
        try {
            vantorel::schema_test::ReadLeafInto(text, target);
            ADD_FAILURE() << "'" << text << "' was read as a jaw type";
        } catch (std::runtime_error const& error) {
            EXPECT_STREQ("Unknown enum name.", error.what()) << text;
        }
        // A failed name lookup must leave the target as it was.
        EXPECT_EQ(JawType::Maxilla, target) << "the target changed on '" << text << "'";
    }
}

TEST(NamedEnum, SharedNamesLookUpInTheirOwnTableOnly)
{
    // Sex knows undefined and MeshSourceType knows unknown; each refuses the other's word, so a
    // lookup cannot be falling back on a shared list.
    EXPECT_EQ(Sex::Undefined, ReadLeaf<Sex>("undefined"));
    EXPECT_THROW(ReadLeaf<Sex>("unknown"), std::runtime_error);
    EXPECT_THROW(ReadLeaf<MeshSourceType>("undefined"), std::runtime_error);
    EXPECT_EQ(VantorelGuide::OverlapType::Custom, ReadLeaf<VantorelGuide::OverlapType>("custom"));
    // This name belongs to the other VantorelGuide enumeration and merely begins with custom, so
    // it also rules out matching by prefix.
    EXPECT_THROW(ReadLeaf<VantorelGuide::OverlapType>("custom_angle"), std::runtime_error);
    EXPECT_EQ(ProductType::UnsupportedProduct, ReadLeaf<ProductType>("unsupported_product"));
    EXPECT_EQ("unsupported_product", LeafText(ProductType::UnsupportedProduct));
}

} // namespace
