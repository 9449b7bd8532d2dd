/*
 * Keeps the undo stack and the document's modified flag together. Pushes, undos and redos end in
 * onIndexChanged, which compares the command below the index with the mark taken at the last save.
 * The document's opened, saved and closed signals check, move and reset that state. Handler bodies
 * that could throw are wrapped in guarded, which logs the exception and stops it there.
 */
#include "Actions/UndoManager.h"

#include "Actions/Commands/Command.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"

#include <exception>

namespace Actions {

namespace {

// Handlers run inside Qt's signal delivery, which no exception may cross.
template <class Function> void guarded(const char* handler, Function&& function)
{
    try {
        function();
    } catch (const std::exception& error) {
        LOGGER_ERROR("UndoManager", handler << " failed: " << error.what());
    } catch (...) {
        LOGGER_ERROR("UndoManager", handler << " failed.");
    }
}

} // namespace

UndoManager::UndoManager(QObject* parent)
    : QUndoStack(parent), m_document(Core::ObjectsPool::getInstance().find<Model::Document>(true))
{
    connect(this, &QUndoStack::indexChanged, this, &UndoManager::onIndexChanged);
    connect(m_document, &Model::Document::opened, this, &UndoManager::onDocumentOpened);
    connect(m_document, &Model::Document::saved, this, &UndoManager::onDocumentSaved);
    connect(m_document, &Model::Document::closed, this, &UndoManager::onDocumentClosed);
    // Qt accepts a new limit only while the stack is empty, so it is set here, before a command
    // can be pushed.
    setUndoLimit(1000);
}

UndoManager::~UndoManager()
{
    // QUndoStack's destructor clears the stack and reports the index change, when this part is gone already.
    disconnect(this, &QUndoStack::indexChanged, this, &UndoManager::onIndexChanged);
}

bool UndoManager::push(QUndoCommand* command)
{
    // This test must come before QUndoStack::push, which runs the command at once. The caller has
    // given the command away, so a refusal has to delete it, after its text is logged.
    if (m_document->isLocked()) {
        LOGGER_INFO("UndoManager", "the document is being saved; \"" << command->text() << "\" refused.");
        delete command;
        return false;
    }
    QUndoStack::push(command);
    // When the push did change the index, the handler has already run through the signal; running
    // it again gives the same answer.
    onIndexChanged(index());
    return true;
}

// The index names the next command to redo, so the last one done is at index - 1: for index 3 it
// is command(2). At index 0 nothing is done and the mark stays empty, which equals the initial
// m_saved, so a fresh stack counts as unmodified.
UndoManager::Mark UndoManager::markBelow(int index) const
{
    Mark mark;
    if (index <= 0)
        return mark;
    mark.address = command(index - 1);
    if (const auto* own = dynamic_cast<const Commands::Command*>(mark.address)) {
        mark.serialNumber = own->getSerialNumber();
        // Serial numbers are unique; the address would only make a reused one look different.
        mark.address = nullptr;
    }
    return mark;
}

void UndoManager::onIndexChanged(int index)
{
    guarded("onIndexChanged", [this, index] { m_document->setModified(!(markBelow(index) == m_saved)); });
}

void UndoManager::onDocumentSaved()
{
    guarded("onDocumentSaved", [this] { m_saved = markBelow(index()); });
}

void UndoManager::onDocumentOpened()
{
    if (count() != 0) {
        // This message has no class prefix.
        if (Logger::isEnabled(Logger::FatalLevel))
            Logger::write(Logger::FatalLevel, L"some actions was done while document is not open!", __FILE__, __LINE__,
                          __func__);
        Logger::abortProcess();
    }
}

void UndoManager::onDocumentClosed()
{
    guarded("onDocumentClosed", [this] {
        LOGGER_INFO("UndoManager", "clear");
        clear();
        m_saved = Mark();
    });
}

} // namespace Actions
