#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Mesh.h"
#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/ProjectRevision.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vek {
class FaceVertexMesh;
class IBitmapSource;
} // namespace vek

namespace TestSupport {

// Writes project fixtures the way the application stores projects: object documents through the schema's
// writers, zlib-compressed, mesh and image fragments, all named in a fragment index that commit() makes the
// head revision of the store's project log. Objects in, project out; the damaging helpers put content that
// no writer of the application would produce.
class ProjectFileWriter
{
public:
    // A new encrypted project file (it must not exist) with the project store key.
    static ProjectFileWriter createFile(const std::filesystem::path& i_path);

    explicit ProjectFileWriter(std::shared_ptr<vek::FragmentStore> ip_store);
    ~ProjectFileWriter();

    ProjectFileWriter(ProjectFileWriter&&) noexcept;
    ProjectFileWriter& operator=(ProjectFileWriter&&) noexcept;

    // The object's document under a fragment name, by default the text of its Id.
    template <class T> vek::FragmentId addObject(const T& i_object)
    {
        return addObject(i_object, i_object.Id.GetValue());
    }
    template <class T> vek::FragmentId addObject(const T& i_object, const std::string& i_name)
    {
        return addDocument(i_name, T::GetInternalName(), [&i_object](vantorel::io::Serializer& io_writer) {
            Process(io_writer, i_object); // found through the writer's namespace
        });
    }
    // A document with any root: the writer function fills it.
    vek::FragmentId addDocument(const std::string& i_name, const std::string& i_rootName,
                                const std::function<void(vantorel::io::Serializer&)>& i_write);

    // The vertex and triangle fragments of the mesh under fresh names, and the record naming them.
    vantorel::Mesh addMesh(const vek::FaceVertexMesh& i_mesh);

    // A slice image as the application stores it: a 4-byte header (zero) and a lossless JPEG stream of the
    // image's 8, 12 or 16-bit samples, uncompressed.
    vek::FragmentId addSliceImage(const std::string& i_name, const vek::IBitmapSource& i_image);

    // Any content under a name, compressed with zlib or stored as given.
    vek::FragmentId addFragment(const std::string& i_name, const std::string& i_content, const std::string& i_mimeType,
                                bool i_compress);
    // Names an existing fragment (or any id) in the index.
    void setIndexEntry(const std::string& i_name, const vek::FragmentId& i_id);
    void removeIndexEntry(const std::string& i_name);

    // Commits the index as a new head revision on top of the store's current head.
    vek::ProjectRevision commit();

    vek::FragmentIndex& index() { return m_index; }
    const std::shared_ptr<vek::FragmentStore>& store() const { return m_store; }

private:
    std::shared_ptr<vek::FragmentStore> m_store;
    vek::FragmentIndex m_index;
};

// The zlib form of the bytes, as the application stores documents and meshes.
std::string compress(const std::string& i_bytes);

} // namespace TestSupport
