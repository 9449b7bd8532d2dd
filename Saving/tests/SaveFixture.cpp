/*
 * Builds the project files, contexts and meshes that the save tests start from, and reads back the
 * fragments a save leaves. A test fills a project through its writer, commits it and then opens a
 * context on the same path. The read helpers go from a name through the context's index to an id,
 * and from the id through its store to the decompressed content.
 */
#include "SaveFixture.h"

#include "Saving/internal/SaveContext.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekUtility/ZlibStreamWrapper.h"
#include "vek/revisions/MemoryFragmentStore.h"

#include <iterator>
#include <sstream>
#include <stdexcept>

namespace SavingTest {

void ScriptedProgress::advance(qint64 units)
{
    // The base advances first, so the condition sees a value that includes these units: from 2,
    // advance(1) is checked as 3.
    Core::Progress::advance(units);
    m_reported += units;
    check();
}

void ScriptedProgress::check()
{
    if (m_cancelWhen && m_cancelWhen(getValue()))
        setCanceled(true);
}

// The writer creates its file inside m_folder, so m_folder has to stay declared before m_writer.
ProjectFixture::ProjectFixture(const std::string& fileName)
    : m_folder("vek-saving"), m_fileName(fileName),
      m_writer(TestSupport::ProjectFileWriter::createFile(m_folder.file(fileName)))
{
}

QString ProjectFixture::path() const
{
    return QString::fromStdString(m_folder.file(m_fileName).string());
}

std::shared_ptr<Saving::Context> ProjectFixture::open(std::shared_ptr<Core::IProgress> progress) const
{
    if (!progress)
        progress = std::make_shared<Core::Progress>(true);
    return Saving::internal::createContext(path(), std::move(progress));
}

std::string readFragment(const Saving::Context& context, const vek::FragmentId& id)
{
    const vek::Fragment fragment = context.fragmentStore->GetFragmentById(id);
    vek::FragmentInputStream input = fragment.GetInputStream();
    vek::ZlibStreamWrapper::InputStream decompressing = vek::ZlibStreamWrapper::Decompress(input);
    std::string content{std::istreambuf_iterator<char>(decompressing), std::istreambuf_iterator<char>()};
    if (decompressing.bad())
        throw std::runtime_error("fragment does not decompress");
    return content;
}

std::string readNewFragment(const Saving::Context& context, const std::string& name)
{
    return readFragment(context, context.fragmentIndex->GetFragmentIdByName(name));
}

std::string mimeTypeOf(const Saving::Context& context, const std::string& name)
{
    return context.fragmentStore->GetFragmentById(context.fragmentIndex->GetFragmentIdByName(name))
        .GetInfo()
        .GetMimeType();
}

vek::FragmentId idOfCompressed(const std::string& content, const std::string& mimeType)
{
    auto store = std::make_shared<vek::MemoryFragmentStore>();
    vek::FragmentBuilder builder = store->AddFragment(mimeType);
    {
        // The inner block destroys the compressing stream before Bake, so the fragment is not
        // baked while the stream can still write to it.
        vek::ZlibStreamWrapper::OutputStream compressing = vek::ZlibStreamWrapper::Compress(builder.GetOutputStream());
        compressing.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    return builder.Bake().GetId();
}

std::shared_ptr<vek::FaceVertexMesh> makeTetrahedron(float offset)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->AddPoint(vek::Point<float, 3>(offset, 0.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(offset + 1.0f, 0.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(offset, 2.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(offset, 0.0f, 3.0f));
    // The triangles leave out points 3, 2, 0 and 1 in turn and run along each edge once in either
    // direction, so the surface is closed and faces outward.
    mesh->AddTriangle(0, 2, 1);
    mesh->AddTriangle(0, 1, 3);
    mesh->AddTriangle(1, 2, 3);
    mesh->AddTriangle(2, 0, 3);
    return mesh;
}

} // namespace SavingTest
