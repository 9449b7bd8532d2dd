#include "vek/gfx/Flags.h"
#include "vek/gfx/FaceOrientation.h"
#include "vek/gfx/gl/ECommitBehavior.h"

#include <gtest/gtest.h>

namespace {

using vek::FaceOrientation;
using Faces = vek::Flags<FaceOrientation>;

TEST(Flags, UnionIntersectionAndSubsetsWorkOnTheRawBits)
{
    Faces const both = FaceOrientation::Front | FaceOrientation::Back;
    EXPECT_EQ(3u, both.GetBits());
    EXPECT_EQ(Faces(FaceOrientation::Back), both & FaceOrientation::Back);
    EXPECT_EQ(Faces(), Faces(FaceOrientation::Front) & FaceOrientation::Back);

    // A is a subset of B when (A & B) == A: the empty set of everything, nothing else of the empty set.
    EXPECT_TRUE((Faces() & both) == Faces());
    EXPECT_TRUE((Faces(FaceOrientation::Front) & both) == FaceOrientation::Front);
    EXPECT_FALSE((both & FaceOrientation::Front) == both);

    Faces built(2u);
    built |= FaceOrientation::Front;
    EXPECT_EQ(both, built);
    built &= Faces(FaceOrientation::Front);
    EXPECT_EQ(1u, static_cast<Faces::Bits>(built));

    auto const lazyBinding = vek::state::ECommitBehavior::LazyRestore | vek::state::ECommitBehavior::BindsObject;
    EXPECT_EQ(3u, lazyBinding.GetBits());
}

} // namespace
