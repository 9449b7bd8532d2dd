/*
 * Exercises a set of clip planes that announces its changes, and the stack that hands the set in
 * force to a tree walk. UserClipPlanes keeps distinct planes in a fixed order and raises its event
 * when its content changes. UserClipPlanesStack takes a set with a world and a view-projection
 * matrix, and gives the top planes in model, world and clip space, computing the transformed ones
 * on request. Pushes and pops must balance, which ScopedUserClipPlanes ensures through its
 * lifetime.
 */
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/treequencer/UserClipPlanesStack.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using vek::Matrix;
using vek::Plane;
using vek::UserClipPlanes;
using vek::treequencer::UserClipPlanesStack;
using VekGfxTests::MessageOf;

// Counts the change events of one set. It listens from its construction on, so planes present at
// that time are not counted, and as a local declared after the set it is destroyed first.
class ChangeCounter
{
public:
    explicit ChangeCounter(UserClipPlanes& io_planes) : m_listener(this)
    {
        m_listener.StartListening(io_planes.ClipPlanesChangedEvent(), &ChangeCounter::OnChanged);
    }
    void OnChanged(UserClipPlanes const&) { ++count; }

    int count = 0;

private:
    vek::EventListener<ChangeCounter> m_listener;
};

// Copies the planes in iteration order, so comparing two results checks the order as well as the
// content.
std::vector<Plane<float>> PlanesOf(UserClipPlanes const& i_planes)
{
    return std::vector<Plane<float>>(i_planes.begin(), i_planes.end());
}

// The fourth number is the negated distance along the normal: -1 puts this plane at z = 1.
Plane<float> const c_zUp(0.0f, 0.0f, 1.0f, -1.0f);
Plane<float> const c_xUp(1.0f, 0.0f, 0.0f, 0.0f);

TEST(UserClipPlanes, ChangesRaiseOnlyWhenTheSetChanged)
{
    auto const p_planes = UserClipPlanes::Create(c_zUp);
    EXPECT_EQ(1u, p_planes->GetNumPlanes());
    ChangeCounter counter(*p_planes);

    // Adding a plane already present and removing an absent one leave the set as it was, so no
    // event is raised.
    p_planes->Add(c_zUp);
    p_planes->Remove(c_xUp);
    EXPECT_EQ(0, counter.count);
    EXPECT_EQ(1u, p_planes->GetNumPlanes());

    p_planes->Add(c_xUp);
    EXPECT_EQ(1, counter.count);
    p_planes->Remove(c_xUp);
    EXPECT_EQ(2, counter.count);

    p_planes->Clear();
    EXPECT_EQ(3, counter.count);
    EXPECT_TRUE(p_planes->IsEmpty());
    p_planes->Clear();
    EXPECT_EQ(3, counter.count);

    // Raising by hand does not depend on a change: the set is empty before and after, yet the
    // count rises.
    p_planes->RaiseClipPlanesChanged();
    EXPECT_EQ(4, counter.count);
}

// Planes that differ in only some of their components are distinct entries, kept in one order whatever the
// order of insertion.
TEST(UserClipPlanes, DistinctPlanesAreSeparateEntriesInOneOrder)
{
    // A fourth component of 1 means distance -1, and the -2 below means distance 2. The plane with
    // the lower distance comes first in either order of insertion.
    Plane<float> const lowerDistanceLargerNormal(0.0f, 1.0f, 0.0f, 1.0f);
    Plane<float> const higherDistanceSmallerNormal(1.0f, 0.0f, 0.0f, -2.0f);
    UserClipPlanes forwards;
    forwards.Add(lowerDistanceLargerNormal);
    forwards.Add(higherDistanceSmallerNormal);
    UserClipPlanes backwards;
    backwards.Add(higherDistanceSmallerNormal);
    backwards.Add(lowerDistanceLargerNormal);
    EXPECT_EQ(2u, forwards.GetNumPlanes());
    EXPECT_EQ(PlanesOf(forwards), PlanesOf(backwards));
    EXPECT_EQ(lowerDistanceLargerNormal, *forwards.begin());
}

TEST(UserClipPlanes, CopiesTakeThePlanesButNotTheSubscribers)
{
    auto const p_original = UserClipPlanes::Create(c_zUp);
    ChangeCounter counter(*p_original);

    UserClipPlanes copy(*p_original);
    copy.Add(c_xUp);
    UserClipPlanes assigned;
    ChangeCounter assignedCounter(assigned);
    // Assignment takes over the two planes but keeps the target's own subscriber and raises
    // nothing. The single event counted below comes from Clear.
    assigned = copy;
    assigned.Clear();
    EXPECT_EQ(0, counter.count);
    EXPECT_EQ(1, assignedCounter.count);
    // Clearing the assigned set left this one whole, and the plane added here never reached the
    // original: the three share no storage.
    EXPECT_EQ(2u, copy.GetNumPlanes());
    EXPECT_EQ(1u, p_original->GetNumPlanes());
}

TEST(UserClipPlanes, TransformedPlanesGoThroughTheMatrixAndCollapse)
{
    UserClipPlanes planes;
    planes.Add(c_zUp);
    planes.Add(c_xUp);
    ChangeCounter counter(planes);
    Matrix<float> const shift = Matrix<float>::Translate(0.0f, 0.0f, 2.0f);
    auto const p_moved = UserClipPlanes::CreateTransformed(planes, shift);
    // The result is a new set; the source is only read and raises no event.
    EXPECT_EQ(0, counter.count);
    ASSERT_EQ(2u, p_moved->GetNumPlanes());
    for (Plane<float> const& plane : *p_moved) {
        EXPECT_TRUE(plane == shift * c_zUp || plane == shift * c_xUp);
    }
    // The plane at z = 1 moved by 2 along z lies at z = 3.
    EXPECT_FLOAT_EQ(3.0f, (shift * c_zUp).GetD());

    // Planes are kept normalised, so a scaled equation is the same entry.
    UserClipPlanes parallel;
    parallel.Add(c_xUp);
    parallel.Add(Plane<float>(2.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(1u, parallel.GetNumPlanes());
}

TEST(UserClipPlanesStack, PushAndPopCountUpAndDown)
{
    UserClipPlanesStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    // An empty stack still answers with an empty set, not null, so callers need no special case.
    EXPECT_TRUE(stack.GetWorldSpace()->IsEmpty());
    // A push without planes counts as a level too, so a walk can pop once for each node whether or
    // not it had planes.
    stack.Push(nullptr);
    EXPECT_FALSE(stack.IsEmpty());
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());

    auto const bottom = stack.GetModelSpace();
    EXPECT_EQ("attempt to pop element off an empty stack", MessageOf<std::domain_error>([&] { stack.Pop(); }));
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(bottom, stack.GetModelSpace());
    // After the refused Pop a balanced pair must still end at empty, which would fail if the
    // refusal had lowered the count.
    stack.Push(nullptr);
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(UserClipPlanesStack, TopPlanesInTheThreeSpaces)
{
    auto const p_planes = UserClipPlanes::Create(c_zUp);
    p_planes->Add(c_xUp);
    Matrix<float> const world =
        Matrix<float>::Translate(1.0f, 2.0f, 3.0f) * Matrix<float>::Rotate(vek::Vector<float, 3>(0, 1, 0), 0.5f);
    Matrix<float> const viewProjection = Matrix<float>::Scale(2.0f, 3.0f, 0.5f) * Matrix<float>::Translate(0, 0, -4);

    UserClipPlanesStack stack;
    stack.Push(p_planes, world, viewProjection);
    // Pointers are compared: model space returns the pushed set itself, not a copy.
    EXPECT_EQ(p_planes, stack.GetModelSpace());
    // World is applied first, then view-projection, hence the order of the product.
    EXPECT_EQ(PlanesOf(*UserClipPlanes::CreateTransformed(*p_planes, viewProjection * world)),
              PlanesOf(*stack.GetClipSpace()));
    auto const p_world = UserClipPlanes::CreateTransformed(*p_planes, world);
    EXPECT_EQ(PlanesOf(*p_world), PlanesOf(*stack.GetWorldSpace()));

    // Nodes below without planes keep the same planes, in the holder's world space.
    stack.Push(nullptr);
    EXPECT_EQ(PlanesOf(*p_world), PlanesOf(*stack.GetWorldSpace()));
    // The scale of 7 must have no effect: matrices pushed without planes are ignored, as the
    // planes still belong to the space of the node that set them.
    stack.Push(std::shared_ptr<UserClipPlanes const>(), Matrix<float>::Scale(7.0f), viewProjection);
    EXPECT_EQ(PlanesOf(*p_world), PlanesOf(*stack.GetWorldSpace()));
    stack.Pop();
    stack.Pop();
    // Three pushes and two pops leave the level that holds the planes.
    EXPECT_FALSE(stack.IsEmpty());
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());
}

// The cached planes are a snapshot of the first request.
TEST(UserClipPlanesStack, TransformedPlanesAreComputedOnce)
{
    auto const p_planes = UserClipPlanes::Create(c_zUp);
    UserClipPlanesStack stack;
    stack.Push(p_planes, Matrix<float>::Translate(0, 0, 1), Matrix<float>());
    auto const p_first = stack.GetWorldSpace();
    p_planes->Add(c_xUp);
    // The same pointer comes back and still holds one plane, although the source now has two.
    EXPECT_EQ(p_first, stack.GetWorldSpace());
    EXPECT_EQ(1u, stack.GetWorldSpace()->GetNumPlanes());
}

TEST(UserClipPlanesStack, EmptySetIsItsOwnPlanesInEverySpace)
{
    std::shared_ptr<UserClipPlanes const> const p_empty = UserClipPlanes::Create();
    UserClipPlanesStack stack;
    // A scale of 0 cannot be inverted, so transforming with it would throw. An empty set is handed
    // back as it is, before the matrix matters.
    stack.Push(p_empty, Matrix<float>::Scale(0.0f), Matrix<float>::Translate(1, 0, 0));
    EXPECT_EQ(p_empty, stack.GetModelSpace());
    EXPECT_EQ(p_empty, stack.GetWorldSpace());
    EXPECT_EQ(p_empty, stack.GetClipSpace());
}

TEST(UserClipPlanesStack, DegenerateTransformThrowsAndCachesNothing)
{
    UserClipPlanesStack stack;
    stack.Push(UserClipPlanes::Create(c_zUp), Matrix<float>::Scale(1.0f, 0.0f, 1.0f), Matrix<float>());
    // The second round shows that a failed request stores nothing: it throws again instead of
    // returning a half-made set. Clip space fails as well, since a product with a singular matrix
    // is singular.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ("attempt to get inverse of non-invertible matrix",
                  MessageOf<std::domain_error>([&] { stack.GetWorldSpace(); }));
        EXPECT_EQ("attempt to get inverse of non-invertible matrix",
                  MessageOf<std::domain_error>([&] { stack.GetClipSpace(); }));
    }
}

} // namespace

TEST(UserClipPlanesStack, GuardPopsWhatItPushedAlsoWhileAnExceptionPasses)
{
    UserClipPlanesStack stack;
    auto const planes = UserClipPlanes::Create(c_zUp);
    try {
        // The guards need names: an unnamed temporary would pop at the end of its own statement.
        vek::treequencer::ScopedUserClipPlanes const outer(stack, planes, Matrix<float>(), Matrix<float>());
        vek::treequencer::ScopedUserClipPlanes const inner(stack, nullptr, Matrix<float>(), Matrix<float>());
        // The inner level has no planes, so the outer ones remain in force.
        EXPECT_EQ(std::vector<Plane<float>>{c_zUp}, PlanesOf(*stack.GetModelSpace()));
        throw std::runtime_error("thrown in the middle of a walk");
    } catch (std::runtime_error const&) {
    }
    // Unwinding destroyed inner before outer, so both levels were popped by the time the handler
    // ran.
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(stack.GetModelSpace()->IsEmpty());
}
