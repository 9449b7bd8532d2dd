#pragma once

#include "Model/Dom/ISurfaceDataProvider.h"
#include "Model/Dom/ObjectDataProvider.h"
#include "ModelExport.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace vantorel {
class BoneGraft;
}

namespace Model {
namespace Dom {

// Serves a surface from a stored surface object T with the members Id, Displayable, Transform and Mesh. The
// getters return references into the shared object, so a later change of the object shows through them.
template <class T> class SurfaceDataProvider : public ObjectDataProvider<T, ISurfaceDataProvider>
{
public:
    explicit SurfaceDataProvider(std::shared_ptr<T> data) : ObjectDataProvider<T, ISurfaceDataProvider>(std::move(data))
    {
    }

    const vek::Matrix<double>& getTransform() const override { return this->m_data->Transform; }
    const vantorel::Mesh& getMesh() const override { return this->m_data->Mesh; }

    void setTransform(const vek::Matrix<double>& transform) override { this->m_data->Transform = transform; }
    bool setMesh(std::size_t index, const vantorel::Mesh& mesh) override
    {
        if (index != 0)
            return false;
        this->m_data->Mesh = mesh;
        return true;
    }
};

// A new provider holding the object; an empty pointer is replaced by a default T first (the caller's pointer
// stays as it was).
template <class T> std::shared_ptr<ISurfaceDataProvider> createSurfaceDataProvider(std::shared_ptr<T> data)
{
    return std::make_shared<SurfaceDataProvider<T>>(std::move(data));
}

// A bone graft has a bottom and a top mesh: getMesh gives the bottom one; setMesh takes 0 (bottom) and 1 (top).
template <>
MODEL_EXPORT std::shared_ptr<ISurfaceDataProvider>
createSurfaceDataProvider<vantorel::BoneGraft>(std::shared_ptr<vantorel::BoneGraft> data);

} // namespace Dom
} // namespace Model
