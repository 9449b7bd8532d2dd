/*
 * Builds a surface over a stored bone graft, whose two meshes need a data provider of their own.
 * The specialised factory hands that provider to the base class, which from then on reads and
 * writes the graft through it.
 */
#include "Model/Dom/BoneGraft.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

namespace {

class BoneGraftDataProvider : public ObjectDataProvider<vantorel::BoneGraft, ISurfaceDataProvider>
{
public:
    // Shares the stored graft instead of copying it, so the setters below change the object that
    // getData returns.
    explicit BoneGraftDataProvider(std::shared_ptr<vantorel::BoneGraft> data)
        : ObjectDataProvider<vantorel::BoneGraft, ISurfaceDataProvider>(std::move(data))
    {
    }

    const vek::Matrix<double>& getTransform() const override { return m_data->Transform; }
    const vantorel::Mesh& getMesh() const override { return m_data->BottomMesh; }

    void setTransform(const vek::Matrix<double>& transform) override { m_data->Transform = transform; }
    // Index 0 writes the bottom mesh and 1 the top one; index 2 or higher changes nothing and
    // returns false. getMesh serves index 0 only.
    bool setMesh(std::size_t index, const vantorel::Mesh& mesh) override
    {
        if (index == 0)
            m_data->BottomMesh = mesh;
        else if (index == 1)
            m_data->TopMesh = mesh;
        else
            return false;
        return true;
    }
};

} // namespace

// Has to stand before the constructor below: a specialisation must be declared before the first
// call that would instantiate the general template.
template <>
std::shared_ptr<ISurfaceDataProvider>
createSurfaceDataProvider<vantorel::BoneGraft>(std::shared_ptr<vantorel::BoneGraft> data)
{
    return std::make_shared<BoneGraftDataProvider>(std::move(data));
}

BoneGraft::BoneGraft(std::shared_ptr<vantorel::BoneGraft> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

BoneGraft::~BoneGraft() = default;

const std::string& BoneGraft::getTypeName() const
{
    return vantorel::BoneGraft::GetInternalName();
}

} // namespace Dom
} // namespace Model
