/*
 * Runs the life of the open planning: the setters move an atomic state between closed, opening and
 * opened, and tell the rest of the program through signals. The path, planning, revision, keys and
 * source file are read and replaced under one mutex, which is not recursive and is therefore never
 * held while a signal is emitted. Changes of the index come back through two direct connections
 * and are mirrored into the planning's references, but only while the state is opened. A failed
 * opening and a close share the same emptying step.
 */
#include "Model/Document.h"

#include "Logger/Log.h"
#include "Model/Dom/Planning.h"
#include "Model/internal/ThreadAffinity.h"

#include <utility>

namespace Model {

Document::Document(QObject* parent) : QObject(parent), m_index(new DocumentIndex(this))
{
    registerMetaTypes();
    // Direct, so that the handler runs inside the add or remove that caused it and sees the state
    // of that moment. A queued call could arrive after the document was closed or opened again.
    connect(
        m_index, &DocumentIndex::added, this, [this](const std::shared_ptr<Item>& item) { onItemAdded(item); },
        Qt::DirectConnection);
    connect(
        m_index, &DocumentIndex::removed, this, [this](const std::shared_ptr<Item>& item) { onItemRemoved(item); },
        Qt::DirectConnection);
}

Document::~Document() = default;

bool Document::isOpened() const
{
    return m_state.load() == State::Opened;
}

bool Document::isEditable() const
{
    return isOpened() && !isLocked();
}

bool Document::tryEdit() const
{
    if (isEditable())
        return true;
    LOGGER_DEBUG("Document", "editing is not allowed now.");
    return false;
}

void Document::setModified(bool modified)
{
    // The exchange makes the signal follow real changes only: setting true twice emits once, even
    // when two threads do it together.
    if (m_modified.exchange(modified) != modified)
        emit this->modified(modified);
}

QString Document::getPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

void Document::setPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
}

void Document::setOpening()
{
    if (m_state.load() != State::Closed)
        LOGGER_WARN("Document", "opening a document that was not closed.");
    // Until setOpened(true) the items that loading puts into the index leave the planning's
    // references alone, as onItemAdded acts only on an opened document.
    m_state.store(State::Opening);
    // A new planning starts unchanged: the undo stack's clear at the last close may have flagged the closed one.
    setModified(false);
    emit opening();
}

void Document::setOpened(bool opened)
{
    if (opened) {
        // Stored before the signal, so that receivers already find the document opened.
        m_state.store(State::Opened);
        emit this->opened();
        return;
    }
    // Nothing of a failed opening may stay behind for the next one.
    empty();
    m_state.store(State::Closed);
}

void Document::setClosing()
{
    // Only announces the close. The state stays opened until setClosed, so receivers called
    // directly can still use the whole document.
    if (isOpened())
        emit closing();
}

void Document::setClosed()
{
    // Taken before the state is overwritten. Items in the index count as open too, so a document
    // filled without being opened still reports closed, while a second call in a row emits
    // nothing.
    const bool wasOpen = m_state.load() != State::Closed || !m_index->isEmpty();
    // Closed first: the planning's references stay as they were while the items leave.
    m_state.store(State::Closed);
    empty();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_path.clear();
    }
    setModified(false);
    if (wasOpen)
        emit closed();
}

void Document::setSaving()
{
    // Emitted before the lock is set, so a receiver called directly still finds the document
    // editable.
    emit saving();
    if (!m_locked.exchange(true))
        emit locked();
}

void Document::setSaved(bool saved)
{
    if (saved) {
        if (const std::shared_ptr<Dom::Planning> planning = getPlanning())
            planning->setSaved();
    }
    if (m_locked.exchange(false))
        emit unlocked();
    // What was saved is no longer a change: a close that saved first must not ask again.
    if (saved)
        setModified(false);
    if (saved)
        emit this->saved();
}

std::shared_ptr<Dom::Planning> Document::getPlanning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_planning;
}

void Document::setPlanning(std::shared_ptr<Dom::Planning> planning)
{
    // A planning of another thread is stored all the same after the warning, unlike an item, which
    // DocumentIndex::add refuses. Null is accepted and takes the planning away.
    if (planning && !Internal::adoptIntoThread(*planning, thread()))
        LOGGER_WARN("Document", "the planning lives in another thread than the document.");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_planning = std::move(planning);
}

QString Document::getStoredRevision() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_storedRevision;
}

void Document::setStoredRevision(const QString& revision)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storedRevision = revision;
}

std::shared_ptr<vek::SQLite3DerivedKeys> Document::getStoreKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_storeKeys;
}

void Document::setStoreKeys(std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storeKeys = std::move(keys);
}

std::shared_ptr<const vek::OpenedFile> Document::getSourceFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sourceFile;
}

void Document::setSourceFile(std::shared_ptr<const vek::OpenedFile> file)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sourceFile = std::move(file);
}

void Document::empty()
{
    // Must stay outside the lock: each removed item calls onItemRemoved, which takes m_mutex in
    // getPlanning and would block for good if it were held here.
    m_index->clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_planning.reset();
        m_caseData = vantorel::Case();
        m_storedRevision.clear();
        m_storeKeys.reset();
        m_sourceFile.reset();
    }
    m_cache.clear();
}

void Document::onItemAdded(const std::shared_ptr<Item>& item)
{
    const std::shared_ptr<Dom::Planning> planning = getPlanning();
    // Items without a type name are not stored, so they get no reference.
    if (!isOpened() || !planning || item->getTypeName().empty())
        return;
    planning->addObjectReference(vantorel::ObjectReference(item->getId(), item->getTypeName()));
}

void Document::onItemRemoved(const std::shared_ptr<Item>& item)
{
    const std::shared_ptr<Dom::Planning> planning = getPlanning();
    if (!isOpened() || !planning || item->getTypeName().empty())
        return;
    planning->removeObjectReference(vantorel::ObjectReference(item->getId(), item->getTypeName()));
}

} // namespace Model
