#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/VantorelGuide.h"

#include <QObject>

#include <memory>
#include <vector>

namespace Model {
namespace Dom {

class Screw;
class Tube;

// The surgical guide with its tubes.
//
// Threads: its tubes are added on loading's pool threads; otherwise as for every surface.
class MODEL_EXPORT VantorelGuide : public Surface
{
    Q_OBJECT

public:
    explicit VantorelGuide(std::shared_ptr<vantorel::VantorelGuide> data);
    ~VantorelGuide() override;

    const vantorel::VantorelGuide& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    vantorel::SupportType getSupportType() const { return m_data->BuildParameters.SupportType; }

    // The guide's tubes in the order of its stored tube list; tubes it does not list follow in the order they
    // joined.
    std::vector<std::weak_ptr<Tube>> getTubes() const;
    // The screws of the tubes, in tube order; tubes without a living screw are skipped.
    std::vector<std::weak_ptr<Screw>> getScrews() const;

private:
    friend class Tube;
    void addTube(const std::shared_ptr<Tube>& tube);
    void removeTube(const Tube* tube);

    struct TubeEntry
    {
        vantorel::Uuid id;
        std::weak_ptr<Tube> tube;
        const Tube* address;
    };

    std::shared_ptr<vantorel::VantorelGuide> m_data;
    std::vector<TubeEntry> m_tubes;
};

} // namespace Dom
} // namespace Model
