#pragma once

#include "Model/Dom/IObjectDataProvider.h"
#include "Model/Item.h"
#include "ModelExport.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

namespace Model {
namespace Dom {

// A document object that the views show: name, colour, opacity and visibility, read from the stored object.
// Visibility and opacity set here are written into the stored object as well. Name and colour are those of the
// stored object; nameChanged and colorChanged are there for listeners of any object that may change them.
//
// Threads: the setters and the signals belong to the object's thread (the document's once it is in the
// document); the getters may be called from any thread.
class MODEL_EXPORT Object : public Item
{
    Q_OBJECT

public:
    // A null provider is a broken invariant: the process aborts.
    explicit Object(std::shared_ptr<IObjectDataProvider> provider);
    ~Object() override;

    QString getName() const;
    QColor getColor() const;
    double getOpacity() const;
    bool isVisible() const;

    // Emits visibilityChanged when the visibility changes.
    virtual void setVisible(bool visible);
    // Emits opacityChanged when the opacity changes.
    void setOpacity(double opacity);

    std::shared_ptr<IObjectDataProvider> getObjectData() const { return m_provider; }

signals:
    void nameChanged(const QString& name);
    void colorChanged(const QColor& color);
    void opacityChanged(double opacity);
    void visibilityChanged(bool visible);

protected:
    // Guards the stored data and the links of this object; never held while a signal is emitted or another
    // object is called.
    std::mutex& dataMutex() const { return m_dataMutex; }

private:
    std::shared_ptr<IObjectDataProvider> m_provider;
    mutable std::mutex m_dataMutex;
};

} // namespace Dom
} // namespace Model
