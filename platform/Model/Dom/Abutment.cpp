/*
 * Wraps a stored abutment as a surface and keeps the link between it and its implant the same on
 * both sides. Each side holds a weak pointer under its own mutex, and setImplant releases this one
 * before it calls the other object.
 */
#include "Model/Dom/Abutment.h"

#include "Logger/Log.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

// The base is initialised before m_data, so m_data takes the pointer as prepare left it; moving
// data into the base call would leave m_data empty.
Abutment::Abutment(std::shared_ptr<vantorel::Abutment> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Abutment::~Abutment() = default;

const std::string& Abutment::getTypeName() const
{
    return vantorel::Abutment::GetInternalName();
}

bool Abutment::isSpecified() const
{
    const vantorel::Uuid& id = m_data->AbutmentLibraryModel.Id;
    return id.IsValid() && !id.IsZero();
}

QString Abutment::getManufacturer() const
{
    return QString::fromStdString(m_data->AbutmentLibraryModel.Manufacturer);
}

QString Abutment::getProductLine() const
{
    return QString::fromStdString(m_data->AbutmentLibraryModel.ProductLine);
}

QString Abutment::getProductNumber() const
{
    return QString::fromStdString(m_data->AbutmentLibraryModel.ProductNumber);
}

std::shared_ptr<Implant> Abutment::getImplant() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_implant.lock();
}

void Abutment::setImplant(const std::shared_ptr<Implant>& implant)
{
    std::shared_ptr<Implant> previous;
    QMetaObject::Connection previousConnection;
    {
        // Old link out and new link in under one lock, so getImplant sees either the previous
        // implant or the new one.
        std::lock_guard<std::mutex> lock(dataMutex());
        previous = m_implant.lock();
        previousConnection = m_implantConnection;
        m_implant = implant;
        m_implantConnection = QMetaObject::Connection();
    }
    QObject::disconnect(previousConnection);
    // Setting the same implant again skips the unlink, so its stored abutment id is not cleared in
    // between. The old connection is already gone, so the connect below does not make a second
    // one.
    if (previous && previous != implant)
        previous->unlinkAbutment(this);
    if (!implant)
        return;

    // Null while no shared_ptr owns this abutment, for instance during construction.
    const auto self = std::static_pointer_cast<Abutment>(weak_from_this().lock());
    if (!self)
        LOGGER_WARN("Abutment", "'" << getName() << "' is not shared; its implant cannot find it.");
    implant->linkAbutment(self, getId());
    const QMetaObject::Connection connection =
        QObject::connect(implant.get(), &Surface::transformChanged, this, &Surface::onParentTransformChanged);
    std::lock_guard<std::mutex> lock(dataMutex());
    m_implantConnection = connection;
}

} // namespace Dom
} // namespace Model
