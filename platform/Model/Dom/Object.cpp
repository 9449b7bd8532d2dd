/*
 * Reads and writes an object's display attributes through its data provider, under one mutex.
 * Setters ignore an unchanged value and signal a real change after the lock is released.
 */
#include "Model/Dom/Object.h"

namespace Model {
namespace Dom {

// Item gets a copy of the pointer first; only then is it moved into m_provider.
Object::Object(std::shared_ptr<IObjectDataProvider> provider) : Item(provider), m_provider(std::move(provider)) {}

Object::~Object() = default;

QString Object::getName() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    // The provider returns a reference into the stored object, so the copy has to be made while
    // the lock is held.
    return QString::fromStdString(m_provider->getName());
}

QColor Object::getColor() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    const vantorel::Color& color = m_provider->getColor();
    return QColor(color.GetRed(), color.GetGreen(), color.GetBlue());
}

double Object::getOpacity() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_provider->getOpacity();
}

bool Object::isVisible() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_provider->getVisibility();
}

void Object::setVisible(bool visible)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (m_provider->getVisibility() == visible)
            return;
        m_provider->setVisibility(visible);
    }
    // Emitted outside the lock: a directly connected slot that calls isVisible would otherwise
    // block on the same mutex.
    emit visibilityChanged(visible);
}

void Object::setOpacity(double opacity)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        // Exact comparison, and the value is stored as given, without clamping.
        if (m_provider->getOpacity() == opacity)
            return;
        m_provider->setOpacity(opacity);
    }
    emit opacityChanged(opacity);
}

} // namespace Dom
} // namespace Model
