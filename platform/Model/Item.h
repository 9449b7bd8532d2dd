#pragma once

#include "Model/IItemDataProvider.h"
#include "Model/MetaTypes.h"
#include "Model/Revision.h"
#include "ModelExport.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace Model {

// Base of everything the document index holds. Items are owned by shared pointers (a shared pointer is taken
// from the weak self-reference of std::enable_shared_from_this) and carry:
// - the id and the stored data of the object behind them, read through the data provider;
// - the revision counter that commands move and saving reads (Model/Revision.h);
// - a map of attached Qt objects by key (the views keep their presenters there, the clearance its safety-zone
//   provider under its class name): storing under a key deletes the object stored there before, and the item
//   deletes what is left with itself.
// The most derived class name of the meta-object is the item's type key; tables keyed by it compare the
// class-name pointer (getClassName) by address, so each class matches itself only.
//
// Threads: an item may be built on any thread; before it enters the document it is moved to the document's
// thread (Model/DocumentIndex.h), which from then on owns it: attachments and setters belong to that thread.
// The revision may be used from any thread. Drop the last shared pointer on the item's thread.
class MODEL_EXPORT Item : public QObject, public std::enable_shared_from_this<Item>
{
    Q_OBJECT

public:
    // A null provider is a broken invariant: the process aborts.
    explicit Item(std::shared_ptr<IItemDataProvider> provider);
    ~Item() override;

    const vantorel::Uuid& getId() const;
    const char* getClassName() const { return metaObject()->className(); }
    // The type name under which a planning stores references to objects of this class ("Implant"); empty for
    // items that are not stored.
    virtual const std::string& getTypeName() const;

    Revision& getRevision() { return m_revision; }
    const Revision& getRevision() const { return m_revision; }
    bool isModified() const { return m_revision.isModified(); }

    QObject* getAttachedObject(const QString& key) const;
    template <class T> T* getAttachedObject(const QString& key) const
    {
        return qobject_cast<T*>(getAttachedObject(key));
    }
    // Stores the object under the key, deleting the one stored there before; a null object only deletes it.
    void setAttachedObject(const QString& key, std::unique_ptr<QObject> object);
    // Deletes the object stored under the key; false when there was none.
    bool removeAttachedObject(const QString& key);
    const std::map<QString, std::unique_ptr<QObject>>& getAttachedObjects() const { return m_attachedObjects; }

protected:
    const std::shared_ptr<IItemDataProvider>& getItemData() const { return m_provider; }

private:
    std::shared_ptr<IItemDataProvider> m_provider;
    Revision m_revision;
    std::map<QString, std::unique_ptr<QObject>> m_attachedObjects;
};

} // namespace Model
