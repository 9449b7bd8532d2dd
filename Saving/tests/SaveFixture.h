#pragma once

#include "Saving/Context.h"

#include "Core/Progress.h"
#include "testsupport/ProjectFileWriter.h"
#include "testsupport/TempDir.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace vek {
class FaceVertexMesh;
}

namespace SavingTest {

// A progress that asks for cancellation once a condition on its own value holds, checked after every advance
// (a step is an advance by one); it counts every unit reported.
class ScriptedProgress : public Core::Progress
{
public:
    using Condition = std::function<bool(qint64 value)>;

    ScriptedProgress() : Core::Progress(true) {}
    void cancelWhen(Condition condition) { m_cancelWhen = std::move(condition); }

    void advance(qint64 units) override;
    qint64 reported() const { return m_reported.load(); }

private:
    void check();

    Condition m_cancelWhen;
    std::atomic<qint64> m_reported{0};
};

// A project file in a fresh folder, written by the fixture writer; open() gives a save context over it the way a
// save opens it.
class ProjectFixture
{
public:
    explicit ProjectFixture(const std::string& fileName = "planning.vantorel");

    TestSupport::ProjectFileWriter& writer() { return m_writer; }
    QString path() const;
    const TestSupport::TempDir& folder() const { return m_folder; }

    void commit() { m_writer.commit(); }
    std::shared_ptr<Saving::Context> open(std::shared_ptr<Core::IProgress> progress = nullptr) const;

private:
    TestSupport::TempDir m_folder;
    std::string m_fileName;
    TestSupport::ProjectFileWriter m_writer;
};

// The decompressed content of the fragment the context's store holds under id.
std::string readFragment(const Saving::Context& context, const vek::FragmentId& id);
std::string readNewFragment(const Saving::Context& context, const std::string& name);
std::string mimeTypeOf(const Saving::Context& context, const std::string& name);

// The id that the content, compressed as saving compresses it, gets in any store: lets a test ask whether a
// store holds what a writer would have written.
vek::FragmentId idOfCompressed(const std::string& content, const std::string& mimeType);

std::shared_ptr<vek::FaceVertexMesh> makeTetrahedron(float offset = 0.0f);

} // namespace SavingTest
