/*
 * Exercises a swap chain's sizes, argument checks and cycle of nodes on a device whose GL calls
 * are counted. A frame starts with MoveToNextDrawingTarget, draws into GetDrawingTarget and ends
 * with Present, which passes a LockedTexture to the registered handlers. While a handler keeps
 * that texture, its node stays locked and the chain refuses to draw into it. Keeper brings about
 * this state on purpose, and the fixture's counts show when storage is allocated.
 */
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/LockedTexture.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/SwapChain.h"

#include "CountingEglDeviceTest.h"
#include "MessageOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

// Keeps every presented texture until the test lets it go.
class Keeper : public InvokableEventHandler<SwapChain, std::shared_ptr<LockedTexture>>
{
public:
    // Storing the pointer is what keeps the node locked; erasing or resetting the entry unlocks
    // it. The method is const, so the list has to be mutable.
    void Invoke(SwapChain const&, std::shared_ptr<LockedTexture> ip_texture) const override
    {
        held.push_back(std::move(ip_texture));
    }
    mutable std::vector<std::shared_ptr<LockedTexture>> held;
};

class SwapChainGLTest : public VekGfxTests::CountingEglDeviceTest
{
protected:
    // Depth and stencil default to the same combined format, so that one buffer can serve both.
    std::shared_ptr<SwapChain> Chain(unsigned long i_length, SizePixels const& i_size,
                                     KnownPixelFormat i_depth = KnownPixelFormat::Depth24Stencil8,
                                     KnownPixelFormat i_stencil = KnownPixelFormat::Depth24Stencil8)
    {
        return SwapChain::Create(mp_device, i_length, i_size, KnownPixelFormat::RGBA8, i_depth, i_stencil);
    }
    // Counts run from the last reset of m_counter, so a test resets it just before the step it
    // measures.
    std::size_t TextureAllocations() const { return m_counter.GetCount("glTexImage2D"); }
    std::size_t BufferAllocations() const { return m_counter.GetCount("glRenderbufferStorage"); }
};

TEST(SwapChainSizes, AllocationRoundsPastTheNextMultipleOf64)
{
    struct Case
    {
        SizePixels working;
        SizePixels allocation;
    };
    // The multiples 128 and 640 move on a whole step, to 192 and 704, while 64 stays at 64. Sizes
    // in between go up to the next multiple: 65 to 128, 710 to 768.
    for (Case const& item : std::vector<Case>{{SizePixels(640, 480), SizePixels(704, 512)},
                                              {SizePixels(64, 64), SizePixels(64, 64)},
                                              {SizePixels(128, 65), SizePixels(192, 128)},
                                              {SizePixels(1, 1000), SizePixels(64, 1024)},
                                              {SizePixels(710, 480), SizePixels(768, 512)}})
        EXPECT_EQ(item.allocation, SwapChain::CalculateAllocationSize(item.working))
            << item.working.GetWidth() << " x " << item.working.GetHeight();
}

TEST_F(SwapChainGLTest, ArgumentErrorsThrow)
{
    EXPECT_EQ("i_length must be >= 2", MessageOf<std::out_of_range>([&] { Chain(1, SizePixels(64, 64)); }));
    EXPECT_EQ("i_working_size cannot be empty", MessageOf<std::out_of_range>([&] { Chain(2, SizePixels(0, 480)); }));
    // Chain fills in the fixture's device and RGBA8, so a null device or another colour format
    // needs a direct call to Create.
    EXPECT_EQ("ip_device cannot be nullptr", MessageOf<std::invalid_argument>([&] {
                  SwapChain::Create(nullptr, 2, SizePixels(64, 64), KnownPixelFormat::RGBA8, KnownPixelFormat::None,
                                    KnownPixelFormat::None);
              }));
    EXPECT_EQ("i_color_format cannot be None", MessageOf<std::invalid_argument>([&] {
                  SwapChain::Create(mp_device, 2, SizePixels(64, 64), KnownPixelFormat::None, KnownPixelFormat::None,
                                    KnownPixelFormat::None);
              }));
    EXPECT_EQ("i_color_format must be color-renderable", MessageOf<std::logic_error>([&] {
                  SwapChain::Create(mp_device, 2, SizePixels(64, 64), KnownPixelFormat::Depth16, KnownPixelFormat::None,
                                    KnownPixelFormat::None);
              }));
    EXPECT_EQ("i_depth_format must be depth-renderable",
              MessageOf<std::logic_error>([&] { Chain(2, SizePixels(64, 64), KnownPixelFormat::RGBA8); }));
    // Depth16 has no stencil bits. The depth format is None here so that the depth check doesn't
    // fail first.
    EXPECT_EQ("i_stencil_format must be stencil-renderable", MessageOf<std::logic_error>([&] {
                  Chain(2, SizePixels(64, 64), KnownPixelFormat::None, KnownPixelFormat::Depth16);
              }));
    auto const chain = Chain(2, SizePixels(64, 64));
    EXPECT_EQ("i_node_index out-of-range", MessageOf<std::out_of_range>([&] { chain->LockNode(2); }));
    EXPECT_EQ("i_node_index out-of-range", MessageOf<std::out_of_range>([&] { chain->IsNodeLocked(2); }));
}

TEST_F(SwapChainGLTest, UnallocatableStorageGivesNoChain)
{
    // A width of 1,048,576 pixels is a legal argument, so nothing is thrown; the failure to get
    // storage shows as a null chain.
    EXPECT_EQ(nullptr, Chain(2, SizePixels(1u << 20, 64)));
}

TEST_F(SwapChainGLTest, DepthAndStencilShareOneBufferOnEveryNode)
{
    m_counter.Reset();
    auto const chain = Chain(3, SizePixels(640, 480));
    ASSERT_NE(nullptr, chain);
    // One renderbuffer serves depth and stencil on all three nodes, while each node has its own
    // colour texture.
    EXPECT_EQ(1u, BufferAllocations());
    EXPECT_EQ(3u, TextureAllocations());
    std::shared_ptr<IFrameBufferAttachment> depth;
    for (unsigned long i = 0; i < chain->GetLength(); ++i) {
        ASSERT_TRUE(chain->MoveToNextDrawingTarget());
        auto const target = chain->GetDrawingTarget();
        ASSERT_NE(nullptr, target);
        if (!depth)
            depth = target->GetDepthAttachment();
        EXPECT_EQ(depth, target->GetDepthAttachment());
        EXPECT_EQ(depth, target->GetStencilAttachment());
        EXPECT_EQ(SizePixels(704, 512), target->GetAllocationSize());
        EXPECT_EQ(SizePixels(640, 480), target->GetWorkingSize());
        chain->Present();
    }
    // Without this, null attachments on all the nodes would pass as shared.
    EXPECT_NE(nullptr, depth);
}

TEST_F(SwapChainGLTest, HeldTexturesKeepTheirNodesFromDrawing)
{
    auto const chain = Chain(2, SizePixels(64, 64));
    auto const keeper = std::make_shared<Keeper>();
    chain->NewResultAvailable().Register(keeper);

    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    auto const node0 = chain->GetDrawingTarget();
    chain->Present();
    // Present gives up the target, so a second Present without a move in between throws.
    EXPECT_EQ(nullptr, chain->GetDrawingTarget());
    EXPECT_EQ("Cannot present if nothing was being drawn.", MessageOf<std::domain_error>([&] { chain->Present(); }));
    EXPECT_TRUE(chain->IsNodeLocked(0));

    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    EXPECT_NE(node0, chain->GetDrawingTarget());
    chain->Present();
    EXPECT_TRUE(chain->IsNodeLocked(1));

    // Both nodes are held now. The move fails, leaves no target, and fails again when repeated.
    EXPECT_FALSE(chain->MoveToNextDrawingTarget());
    EXPECT_EQ(nullptr, chain->GetDrawingTarget());
    EXPECT_FALSE(chain->MoveToNextDrawingTarget());

    ASSERT_EQ(2u, keeper->held.size());
    // The oldest texture belongs to node 0, which is also the next in turn, so dropping it lets
    // the chain draw again.
    keeper->held.erase(keeper->held.begin());
    EXPECT_FALSE(chain->IsNodeLocked(0));
    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    EXPECT_EQ(node0, chain->GetDrawingTarget());
    keeper->held.clear();
}

// Frames go out in order: a producer stalled on a locked node waits for that node, even when another node is
// free first.
TEST_F(SwapChainGLTest, AStalledProducerRetriesTheLockedNodeAndSkipsNone)
{
    auto const chain = Chain(3, SizePixels(64, 64));
    auto const keeper = std::make_shared<Keeper>();
    chain->NewResultAvailable().Register(keeper);
    std::vector<std::shared_ptr<FrameBuffer>> targets;
    for (int node = 0; node < 3; ++node) {
        ASSERT_TRUE(chain->MoveToNextDrawingTarget());
        targets.push_back(chain->GetDrawingTarget());
        chain->Present();
    }
    ASSERT_EQ(3u, keeper->held.size());

    EXPECT_FALSE(chain->MoveToNextDrawingTarget());
    // Resetting leaves an empty entry, so the indices in held still match the nodes. Nodes 2 and 1
    // come free first, yet the move keeps failing because node 0 is next in turn.
    keeper->held[2].reset();
    EXPECT_FALSE(chain->MoveToNextDrawingTarget());
    keeper->held[1].reset();
    EXPECT_FALSE(chain->MoveToNextDrawingTarget());
    EXPECT_TRUE(chain->IsNodeLocked(0));

    keeper->held[0].reset();
    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    EXPECT_EQ(targets[0], chain->GetDrawingTarget());
    chain->Present();
    // Node 1 follows node 0, which shows that the failed moves did not advance the position.
    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    EXPECT_EQ(targets[1], chain->GetDrawingTarget());
    keeper->held.clear();
}

TEST_F(SwapChainGLTest, WithoutHandlersPresentUnlocksAtOnce)
{
    auto const chain = Chain(2, SizePixels(64, 64));
    // Three frames on two nodes bring the chain back to a node it has already presented, which
    // works only if that node was unlocked.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(chain->MoveToNextDrawingTarget());
        chain->Present();
        EXPECT_FALSE(chain->IsNodeLocked(0));
        EXPECT_FALSE(chain->IsNodeLocked(1));
    }
}

TEST_F(SwapChainGLTest, EmptyWorkingSizeKeepsTheCurrentTarget)
{
    auto const chain = Chain(2, SizePixels(64, 64));
    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    auto const target = chain->GetDrawingTarget();
    // Create throws on an empty size, but here it is accepted; the next move fails and leaves the
    // current target in place.
    chain->SetWorkingSize(SizePixels(0, 64));
    EXPECT_FALSE(chain->MoveToNextDrawingTarget());
    EXPECT_EQ(target, chain->GetDrawingTarget());
}

TEST_F(SwapChainGLTest, NodesReallocateOnlyForAnotherBandWhenTheyNextDraw)
{
    auto const chain = Chain(2, SizePixels(640, 480));
    m_counter.Reset();
    // 650 x 470 still rounds to 704 x 512, the storage the nodes already have, so only the working
    // size changes.
    chain->SetWorkingSize(SizePixels(650, 470));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(chain->MoveToNextDrawingTarget());
        EXPECT_EQ(SizePixels(650, 470), chain->GetDrawingTarget()->GetWorkingSize());
        chain->Present();
    }
    EXPECT_EQ(0u, TextureAllocations());
    EXPECT_EQ(0u, BufferAllocations());

    // 710 lies beyond 704, so the width becomes 768. Setting the size allocates nothing; a node
    // gets new storage when the chain next moves to it.
    chain->SetWorkingSize(SizePixels(710, 480));
    EXPECT_EQ(0u, TextureAllocations());
    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    EXPECT_EQ(SizePixels(768, 512), chain->GetDrawingTarget()->GetAllocationSize());
    EXPECT_EQ(SizePixels(768, 512), chain->GetDrawingTarget()->GetDepthAttachment()->GetAllocationSize());
    EXPECT_EQ(1u, TextureAllocations());
    EXPECT_EQ(1u, BufferAllocations());
    chain->Present();
    ASSERT_TRUE(chain->MoveToNextDrawingTarget());
    // The counts add up since the reset: the second node brings its own texture but uses the depth
    // buffer already made for the first.
    EXPECT_EQ(2u, TextureAllocations());
    EXPECT_EQ(1u, BufferAllocations());
}

} // namespace
