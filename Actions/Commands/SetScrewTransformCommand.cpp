/*
 * Changes a screw's transform and curve position as one step and ties the deletion of its guides
 * to it. The caller first asks isSupported, which may show the dialog, then builds the command,
 * which looks the guides up again and makes a child deletion for each. Old and new values are
 * handed over separately and checked only when undo or redo needs them.
 */
#include "Actions/Commands/SetScrewTransformCommand.h"

#include "Actions/ActionsModule.h"
#include "Actions/Commands/DeleteCommand.h"
#include "Actions/internal/Services.h"
#include "Core/Initializer.h"
#include "Logger/Log.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/VantorelGuide.h"
#include "UiCommons/MessageDialogTemplate.h"

#include <algorithm>

namespace Actions {
namespace Commands {

namespace {

const UiCommons::MessageDialogTemplate deleted_guide_request_dialog_template = UiCommons::declareMessageDialog(
    Core::getInitializer<ActionsModule>(),
    {QStringLiteral("RM-2"),
     QMessageBox::Question,
     QString(),
     QObject::tr("When adjusting the implants, the VANTOREL Guide design will be deleted because it will no longer "
                 "fit your planning.<br><br>Are you sure you want to continue?"),
     {{{QObject::tr("Continue editing"), QMessageBox::AcceptRole, true, false, {}},
       {QObject::tr("Cancel"), QMessageBox::RejectRole, false, true, {}},
       {},
       {}}},
     nullptr,
     {},
     {}});

} // namespace

// Scans the whole index for items of exactly the guide class, then converts the matches; an empty
// result means that no guide holds the screw.
std::vector<std::shared_ptr<Model::Dom::VantorelGuide>> findGuides(const std::shared_ptr<Model::Dom::Screw>& screw)
{
    const auto found = Internal::document().getIndex().findAll([&screw](const std::shared_ptr<Model::Item>& item) {
        if (item->metaObject() != &Model::Dom::VantorelGuide::staticMetaObject)
            return false;
        // Kept in a local so that begin and end belong to the same container.
        const auto screws = static_cast<const Model::Dom::VantorelGuide*>(item.get())->getScrews();
        // A reference to a screw that is gone locks to null and does not match a live one.
        return std::any_of(screws.begin(), screws.end(),
                           [&screw](const std::weak_ptr<Model::Dom::Screw>& held) { return held.lock() == screw; });
    });
    std::vector<std::shared_ptr<Model::Dom::VantorelGuide>> guides;
    guides.reserve(found.size());
    // The filter let through guides only, so the unchecked cast is valid.
    for (const std::shared_ptr<Model::Item>& guide : found)
        guides.push_back(std::static_pointer_cast<Model::Dom::VantorelGuide>(guide));
    return guides;
}

SetScrewTransformCommand::SetScrewTransformCommand(std::shared_ptr<Model::Dom::Screw> screw, Command* parent)
    : ModifyItemCommand(screw, parent), m_screw(std::move(screw))
{
    CommandFactory& factory = Internal::commandFactory();
    // Looked up once, so a guide created after this command is not among its children.
    for (const std::shared_ptr<Model::Dom::VantorelGuide>& guide : findGuides(m_screw))
        factory.createCommand<DeleteCommand>(guide, this, true);
}

SetScrewTransformCommand::~SetScrewTransformCommand() = default;

void SetScrewTransformCommand::setOldValues(const vek::Matrix<double>& transform, double positionOnCurve)
{
    m_oldTransform = transform;
    m_oldPosition = positionOnCurve;
    // A separate flag is needed because a negative old position is legitimate: -1 may be the
    // default or a recorded value.
    m_oldValuesSet = true;
}

void SetScrewTransformCommand::setNewValues(const vek::Matrix<double>& transform, double positionOnCurve)
{
    m_newTransform = transform;
    m_newPosition = positionOnCurve;
}

bool SetScrewTransformCommand::isSupported(std::shared_ptr<Model::Dom::Screw> screw)
{
    if (findGuides(screw).empty())
        return true;
    // Any answer other than the accept button counts as a refusal.
    return deleted_guide_request_dialog_template.exec(nullptr) == QMessageBox::AcceptRole;
}

void SetScrewTransformCommand::redoCommand()
{
    // Here a negative value does mean "not set", while 0 is valid. The check comes before the
    // ignore test, so new values are required even when the caller has already moved the screw.
    if (m_newPosition < 0.0)
        LOGGER_FATAL_ABORT("SetScrewTransformCommand", "new position on curve was not set");
    if (!isIgnoreFirstRedo())
        m_screw->setTransform(m_newTransform, m_newPosition);
    ModifyItemCommand::redoCommand();
}

void SetScrewTransformCommand::undoCommand()
{
    if (!m_oldValuesSet)
        LOGGER_FATAL_ABORT("SetScrewTransformCommand", "old position on curve was not set");
    if (m_oldPosition < 0.0)
        LOGGER_WARN("SetScrewTransformCommand",
                    "restoring \"" << m_screw->getName() << "\" with a position off the curve.");
    // The revision is restored before the transform, the reverse of redo.
    ModifyItemCommand::undoCommand();
    m_screw->setTransform(m_oldTransform, m_oldPosition);
}

} // namespace Commands
} // namespace Actions
