/*
 * Loads STL and model files through a View3D from a temporary directory and checks what comes
 * back, on which thread and how often. Loads run on a worker, while their completion waits in the
 * owner thread's queue until ProcessActionQueue or Draw runs it; Complete drives that cycle.
 * Refused arguments throw at the call, whereas unreadable files end without a callback, so that
 * test queues a good load behind the bad ones and waits for it.
 */
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/view3d/View3D.h"

#include "testsupport/DefaultLogCapture.h"
#include "testsupport/MessageOf.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestMeshes.h"

#include <VekMesh3D/FaceVertexMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;

// What a load's callback received, and on which thread.
struct Loaded
{
    std::shared_ptr<IGeometrySource> source;
    std::thread::id thread;
    int calls = 0;

    // The function captures this, so the record must stay alive at the same address until the load
    // has ended.
    View3D::LoadedCallback Callback()
    {
        return [this](std::shared_ptr<IGeometrySource> ip_source) {
            source = std::move(ip_source);
            thread = std::this_thread::get_id();
            ++calls;
        };
    }
};

class View3DLoadingTest : public ::testing::Test
{
protected:
    View3DLoadingTest()
    {
        m_stl = m_dir.file("box.stl").string();
        // The stream closes at the end of the constructor, so the file is complete before a test
        // loads it.
        std::ofstream out(m_stl, std::ios::binary);
        TestSupport::writeBinaryStl(*TestSupport::boxMesh(Vector<double, 3>(1.0, 2.0, 3.0)), out);
    }

    // Waits for the load's completion to be queued, checks it has not run yet, then runs the owner's queue.
    void Complete(Loaded const& i_loaded, bool i_byDraw = false)
    {
        // There is no time limit: the loop ends once the callback has run, so waiting on a load
        // that fails would never return.
        while (i_loaded.calls == 0) {
            m_view.GetTaskQueue()->WaitForTasks();
            EXPECT_EQ(0, i_loaded.calls) << "only on the owner thread's next pass";
            if (i_byDraw)
                m_view.Draw();
            else
                m_view.ProcessActionQueue();
        }
    }

    TestSupport::DefaultLogCapture m_log;
    TestSupport::TempDir m_dir;
    std::string m_stl;
    // Declared last and so destroyed first, while the directory and the log capture still exist.
    View3D m_view;
};

std::shared_ptr<TriangleSourceFVMesh> AsMesh(std::shared_ptr<IGeometrySource> const& ip_source)
{
    return std::dynamic_pointer_cast<TriangleSourceFVMesh>(ip_source);
}

TEST_F(View3DLoadingTest, StlArrivesOnTheOwnerThreadSplitOnlyBetweenZeroAndPi)
{
    struct Case
    {
        float angle;
        bool split;
    };
    // Zero and the float just above pi do not split, nor does 4; 0.5 lies inside the open range
    // and does.
    for (Case const item : {Case{0.0f, false}, Case{3.1415927f, false}, Case{4.0f, false}, Case{0.5f, true}}) {
        Loaded loaded;
        m_view.LoadStl(m_stl, item.angle, loaded.Callback());
        // The round with angle 4 is completed by Draw, the others by ProcessActionQueue, so both
        // ways of running the queue are covered.
        Complete(loaded, item.angle == 4.0f);
        EXPECT_EQ(1, loaded.calls);
        EXPECT_EQ(std::this_thread::get_id(), loaded.thread);
        auto const mesh = AsMesh(loaded.source);
        ASSERT_NE(nullptr, mesh) << item.angle;
        EXPECT_EQ(12u, mesh->GetPrimitiveCount());
        // The splitting conversion keeps a normal per triangle corner, the other one per point.
        EXPECT_EQ(item.split, mesh->GetTIRenderData().has_value()) << item.angle;
        EXPECT_EQ(!item.split, mesh->GetVIRenderData().has_value()) << item.angle;
    }
}

TEST_F(View3DLoadingTest, RefusalsComeBeforeAnythingIsQueued)
{
    Loaded loaded;
    EXPECT_EQ("i_split_threshold_angle must be positive",
              MessageOf<std::out_of_range>([this, &loaded] { m_view.LoadStl(m_stl, -0.1f, loaded.Callback()); }));
    // The angle is valid here, so the refusal comes from the empty callback.
    EXPECT_EQ("i_finished_callback must be a callable function",
              MessageOf<std::invalid_argument>([this] { m_view.LoadStl(m_stl, 0.5f, nullptr); }));
    EXPECT_EQ("i_finished_callback must be a callable function",
              MessageOf<std::invalid_argument>([this] { m_view.LoadModel(m_stl, nullptr); }));

    // The queue sees only the load queued next.
    Loaded next;
    m_view.LoadStl(m_stl, 0.0f, next.Callback());
    Complete(next);
    EXPECT_EQ(0, loaded.calls);
}

TEST_F(View3DLoadingTest, ModelWithTextureCoordinatesGetsThemAsRenderData)
{
    std::string const obj = m_dir.file("square.obj").string();
    // The temporary stream closes at the end of the statement, before the load. The four-cornered
    // face comes back as two triangles.
    std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                          "f 1/1 2/2 3/3 4/4\n";
    Loaded textured;
    m_view.LoadModel(obj, textured.Callback());
    Complete(textured);
    auto const mesh = AsMesh(textured.source);
    ASSERT_NE(nullptr, mesh);
    ASSERT_TRUE(mesh->GetVIRenderData().has_value());
    EXPECT_NE(nullptr, mesh->GetVIRenderData()->GetTexcoordLayer());
    EXPECT_EQ(2u, mesh->GetPrimitiveCount());

    Loaded plain;
    m_view.LoadModel(m_stl, plain.Callback());
    Complete(plain);
    ASSERT_NE(nullptr, AsMesh(plain.source));
    EXPECT_EQ(nullptr, AsMesh(plain.source)->GetVIRenderData()->GetTexcoordLayer());
}

TEST_F(View3DLoadingTest, MissingFilesNeverCallBackAndLogNothing)
{
    Loaded missingStl;
    Loaded missingModel;
    Loaded brokenModel;
    std::string const broken = m_dir.file("broken.obj").string();
    // The face names vertices 2 and 3, but the file defines just one.
    std::ofstream(broken) << "v 0 0 0\nf 1 2 3\n";
    m_view.LoadStl(m_dir.file("missing.stl").string(), 0.0f, missingStl.Callback());
    m_view.LoadModel(m_dir.file("missing.obj").string(), missingModel.Callback());
    m_view.LoadModel(broken, brokenModel.Callback());
    // The worker takes loads in order: once this one is back, the others have ended.
    Loaded after;
    m_view.LoadStl(m_stl, 0.0f, after.Callback());
    Complete(after);
    EXPECT_EQ(0, missingStl.calls);
    EXPECT_EQ(0, missingModel.calls);
    EXPECT_EQ(0, brokenModel.calls);
    EXPECT_EQ("", m_log.GetText());
}

TEST(View3DLoading, DestroyingTheViewFinishesQueuedLoads)
{
    TestSupport::TempDir dir;
    std::string const stl = dir.file("sphere.stl").string();
    {
        std::ofstream out(stl, std::ios::binary);
        TestSupport::writeBinaryStl(*TestSupport::icosphere(1.0, 3), out);
    }
    // Completions still queued when the view goes need the thread's queue afterwards; this object
    // holds it.
    ThreadAffineObject keeper;
    Loaded first;
    Loaded second;
    {
        View3D view;
        view.LoadStl(stl, 0.5f, first.Callback());
        view.LoadModel(stl, second.Callback());
    }
    // One pass delivers both results, so the view's destructor must have waited until both
    // completions were queued. The records are declared outside the view's scope because the
    // callbacks write to them here.
    keeper.GetTaskQueue()->RunQueuedTasks();
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(1, second.calls);
}

} // namespace
