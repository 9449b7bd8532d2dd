#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/Tube.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

class Screw;
class VantorelGuide;

// A guide tube (sleeve) over one screw, part of the surgical guide.
//
// Threads: setScrew and setVantorelGuide may be called on loading's pool threads; otherwise as for every
// surface.
class MODEL_EXPORT Tube : public Surface
{
    Q_OBJECT

public:
    explicit Tube(std::shared_ptr<vantorel::Tube> data);
    ~Tube() override;

    const vantorel::Tube& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    std::shared_ptr<Screw> getScrew() const;
    // Records the screw's id as the tube's screw; null forgets the screw and keeps the stored id.
    void setScrew(const std::shared_ptr<Screw>& screw);

    std::shared_ptr<VantorelGuide> getVantorelGuide() const;
    // Makes the tube one of the guide's tubes.
    void setVantorelGuide(const std::shared_ptr<VantorelGuide>& guide);

private:
    std::shared_ptr<vantorel::Tube> m_data;
    std::weak_ptr<Screw> m_screw;
    std::weak_ptr<VantorelGuide> m_guide;
};

} // namespace Dom
} // namespace Model
