/*
 * Turns schema objects, meshes, images and raw bytes into fragments of a store and names them in
 * an index kept in memory. The add methods first serialize into a string, then go through
 * addFragment, which bakes the bytes into the store and enters the new id under the name. The
 * names reach the project log only with commit(), so a test adds or damages entries first and
 * commits last.
 */
#include "testsupport/ProjectFileWriter.h"

#include "ProjectSchema/MeshStreams.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "ProjectSchema/Serializer.h"
#include "ProjectSchema/Uuid.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekUtility/ZlibStreamWrapper.h"
#include "vek/bitmap/IBitmapSource.h"
#include "vek/bitmap/JpegCompressionParameters.h"
#include "vek/bitmap/JpegImageCodec.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <sstream>
#include <stdexcept>
#include <utility>

namespace TestSupport {

namespace {

vek::FragmentId bake(const vek::FragmentStore& i_store, const std::string& i_content, const std::string& i_mimeType,
                     bool i_compress)
{
    vek::FragmentBuilder builder = i_store.AddFragment(i_mimeType);
    if (i_compress) {
        vek::ZlibStreamWrapper::OutputStream compressing = vek::ZlibStreamWrapper::Compress(builder.GetOutputStream());
        compressing.write(i_content.data(), static_cast<std::streamsize>(i_content.size()));
    } else {
        builder.GetOutputStream().write(i_content.data(), static_cast<std::streamsize>(i_content.size()));
    }
    // Tested once the compressor is out of scope and before Bake, so a failed write throws instead
    // of yielding an id.
    if (!builder.GetOutputStream())
        throw std::runtime_error("fixture content could not be written");
    return builder.Bake().GetId();
}

} // namespace

std::string compress(const std::string& i_bytes)
{
    std::ostringstream compressed;
    {
        // The inner scope destroys the compressor before the string is read, so that output it
        // still holds back is not missed.
        vek::ZlibStreamWrapper::OutputStream compressing = vek::ZlibStreamWrapper::Compress(compressed);
        compressing.write(i_bytes.data(), static_cast<std::streamsize>(i_bytes.size()));
    }
    return compressed.str();
}

ProjectFileWriter ProjectFileWriter::createFile(const std::filesystem::path& i_path)
{
    const vantorel::ProjectSchemaEncryptionKey key = vantorel::GetProjectSchemaEncryptionKey();
    // The store takes the folder with a closing slash: /tmp/t/a.db gives /tmp/t/.
    const std::string directory = i_path.parent_path().string() + "/";
    return ProjectFileWriter(std::make_shared<vek::SQLite3FragmentStore>(
        i_path.string(), directory, vek::EncryptionKey(key), vek::SQLite3FragmentStore::OpenMode::CreateNew));
}

ProjectFileWriter::ProjectFileWriter(std::shared_ptr<vek::FragmentStore> ip_store) : m_store(std::move(ip_store))
{
    // Tests the member, because the parameter has already been moved from.
    if (!m_store)
        throw std::invalid_argument("ip_store cannot be null");
}

ProjectFileWriter::~ProjectFileWriter() = default;
ProjectFileWriter::ProjectFileWriter(ProjectFileWriter&&) noexcept = default;
ProjectFileWriter& ProjectFileWriter::operator=(ProjectFileWriter&&) noexcept = default;

vek::FragmentId ProjectFileWriter::addDocument(const std::string& i_name, const std::string& i_rootName,
                                               const std::function<void(vantorel::io::Serializer&)>& i_write)
{
    std::ostringstream document;
    {
        vantorel::io::Serializer writer(document, i_rootName);
        i_write(writer);
        // A failed save throws before anything is added, so neither the store nor the index
        // changes.
        if (!writer.Save())
            throw std::runtime_error("fixture document could not be written: " + i_rootName);
    }
    return addFragment(i_name, document.str(), "application/xml", true);
}

vantorel::Mesh ProjectFileWriter::addMesh(const vek::FaceVertexMesh& i_mesh)
{
    // The stream writers take a shared pointer, so the caller's mesh is copied and need not
    // outlive the call.
    auto mesh = std::make_shared<const vek::FaceVertexMesh>(i_mesh);
    std::ostringstream vertices;
    std::ostringstream triangles;
    if (!vantorel::io::WriteVerticesToStream(vertices, mesh) || !vantorel::io::WriteTrianglesToStream(triangles, mesh))
        throw std::runtime_error("fixture mesh could not be written");
    vantorel::Mesh record;
    record.VerticesCount = i_mesh.GetNumPoints();
    record.VerticesId = vantorel::Uuid::Generate();
    record.TrianglesCount = i_mesh.GetNumTriangles();
    record.TrianglesId = vantorel::Uuid::Generate();
    // Both streams are complete before the first fragment is added, so a mesh that cannot be
    // written leaves no half behind. The record only carries the names and counts; the caller has
    // to put it into an object of its own for the project to refer to the mesh.
    addFragment(record.VerticesId.GetValue(), vertices.str(), "application/vertices", true);
    addFragment(record.TrianglesId.GetValue(), triangles.str(), "application/triangles", true);
    return record;
}

vek::FragmentId ProjectFileWriter::addSliceImage(const std::string& i_name, const vek::IBitmapSource& i_image)
{
    std::ostringstream content;
    // The length is given explicitly, since a plain string insertion would stop at the first zero
    // byte and write nothing.
    content.write("\0\0\0\0", 4);
    vek::JpegCompressionParameters lossless;
    lossless.SetQuality(100);
    switch (i_image.GetPixelFormat()) {
    case vek::PixelFormat::UInt8:
        vek::JpegImageCodec::Encode8(content, i_image, lossless);
        break;
    case vek::PixelFormat::UInt12:
        vek::JpegImageCodec::Encode12(content, i_image, lossless);
        break;
    default:
        // Takes every format other than UInt8 and UInt12, and is the one encoder called without
        // the quality setting.
        vek::JpegImageCodec::Encode16(content, i_image);
        break;
    }
    return addFragment(i_name, content.str(), "image/jpeg", false);
}

vek::FragmentId ProjectFileWriter::addFragment(const std::string& i_name, const std::string& i_content,
                                               const std::string& i_mimeType, bool i_compress)
{
    // Baking comes first: if it throws, the index keeps whatever the name meant before.
    const vek::FragmentId id = bake(*m_store, i_content, i_mimeType, i_compress);
    setIndexEntry(i_name, id);
    return id;
}

void ProjectFileWriter::setIndexEntry(const std::string& i_name, const vek::FragmentId& i_id)
{
    // Removing first makes this a replacement: a name set twice ends up with the later id. The
    // earlier fragment is not deleted here, just no longer named.
    m_index.RemoveNamedFragmentId(i_name);
    m_index.SetNamedFragmentId(i_name, i_id);
}

void ProjectFileWriter::removeIndexEntry(const std::string& i_name)
{
    m_index.RemoveNamedFragmentId(i_name);
}

vek::ProjectRevision ProjectFileWriter::commit()
{
    // The log is opened anew for each commit while m_index is kept, so a second commit holds the
    // entries of the first plus the changes made since, not the changes alone.
    vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(vek::FragmentBasedProjectRevisionStore::Create(m_store));
    return log.Commit(m_index);
}

} // namespace TestSupport
