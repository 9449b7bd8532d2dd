/*
 * Replaces an implant of the document by one the user picks from the implants library. A change
 * request opens the dialog and asks the library for the product line; the user's choice then
 * starts a mesh download, a worker thread reads the file, and the finished mesh is put into the
 * document together with a new restorative space. Most results come back through queued signals,
 * so each step has to check again that the dialog and the implant still exist. A running request
 * number, raised when a change starts and again when a mesh is requested, lets late answers of
 * earlier requests be dropped.
 */
#include "ImplantCatalog/ChangeImplantController.h"

#include "Actions/ChangeAction.h"
#include "Core/Initializer.h"
#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "ImplantCatalog/ChangeImplantDialog.h"
#include "ImplantCatalog/ImplantCatalogModule.h"
#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/ImplantsLibraryController.h"
#include "ImplantCatalog/Internal/ImplantMeshes.h"
#include "ImplantCatalog/Internal/VantorelGuideCache.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/Settings.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "UiCommons/MessageDialog.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UsageTrace.h"
#include "UsageTrace/UxLogMessageCallback.h"
#include "Utilities/RunnableFunction.h"
#include "VekComponents/MeshGenerators.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/ILayer3Vector3f.h"

#include <QPixmap>
#include <QThreadPool>

#include <cmath>
#include <exception>
#include <utility>

namespace ImplantCatalog {

namespace {

const char* const controller_class_name = "ChangeImplantController";

// Fills the %1 of the message texts, so the link's target in a template is this marker and not an
// address.
const QString support_url_placeholder = QStringLiteral("{-SUPPORTURL-}");
const QString ux_feature_change_implant = QStringLiteral("Change implant");
const QString ux_feature_change_guide_type = QStringLiteral("Accept change guide type");

// The restorative space above a new implant: a closed cylinder of half the implant's occlusal diameter.
const double restorative_space_height = 20.0;
// 36 segments give a side face every 10 degrees.
const int restorative_space_segments = 36;

// Builds a message with a single Ok button. The text must contain %1, which receives the support
// link's placeholder.
UiCommons::MessageDialogTemplate informationTemplate(const char* id, const QString& text)
{
    UiCommons::MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QString::fromLatin1(id);
    dialogTemplate.icon = QMessageBox::Information;
    dialogTemplate.text = text.arg(support_url_placeholder);
    dialogTemplate.buttons[0] = {QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}};
    dialogTemplate.afterExec = UsageTrace::uxLogMessageCallback;
    return dialogTemplate;
}

UiCommons::MessageDialogTemplate declare(UiCommons::MessageDialogTemplate dialogTemplate)
{
    return UiCommons::declareMessageDialog(Core::getInitializer<ImplantCatalogModule>(), std::move(dialogTemplate));
}

// Unlike the information messages this one asks a question: onChangeAccepted compares the result
// with AcceptRole, so any other way out counts as a refusal.
UiCommons::MessageDialogTemplate safeCompatibilityTemplate()
{
    UiCommons::MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QStringLiteral("RM-1");
    dialogTemplate.icon = QMessageBox::Question;
    dialogTemplate.text = QObject::tr(
        "Selected implant is intended to use with VANTOREL Pilot Guide. Notice that the VANTOREL Guide price may "
        "change.<br><br>Do you want to change to a VANTOREL Pilot Guide?");
    dialogTemplate.buttons[0] = {QObject::tr("Change implant"), QMessageBox::AcceptRole, true, false, {}};
    dialogTemplate.buttons[1] = {QObject::tr("Cancel"), QMessageBox::RejectRole, false, true, {}};
    return dialogTemplate;
}

// Declared in this order on the module's initializer.
const UiCommons::MessageDialogTemplate implants_library_data_download_error_dialog_template =
    declare(informationTemplate(
        "IM-5", QObject::tr("VANTOREL Editor cannot connect to the Implants library.<br><br>Please check "
                            "your internet connection or <a "
                            "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")));
const UiCommons::MessageDialogTemplate unknown_manufacturer_error_dialog_template = declare(
    informationTemplate("IM-2", QObject::tr("The implant manufacturer no longer exists in the Implants library.<br><br>"
                                            "Please <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a> to change "
                                            "the implant.")));
const UiCommons::MessageDialogTemplate unknown_product_line_error_dialog_template = declare(
    informationTemplate("IM-3", QObject::tr("The implant product line no longer exists in the Implants library.<br><br>"
                                            "Please <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a> to change "
                                            "the implant.")));
// Shown directly when an implant that is not changeable is picked, before anything is downloaded;
// it does not pass through onError.
const UiCommons::MessageDialogTemplate no_mesh_implant_error_dialog_template = declare(informationTemplate(
    "IM-4", QObject::tr("This Implant cannot be used because there is no realistic representation in "
                        "the Implants library.<br><br>Please <a "
                        "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a> to use the implant.")));
const UiCommons::MessageDialogTemplate mesh_download_error_dialog_template = declare(
    informationTemplate("IM-1", QObject::tr("VANTOREL Editor cannot change the implant.<br><br>Please check your "
                                            "internet connection or <a "
                                            "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")));
// Serves three cases: a refused file, a failed read, and an exception while the document is being
// changed. Only the first leaves the change dialog open.
const UiCommons::MessageDialogTemplate invalid_mesh_error_dialog_template = declare(
    informationTemplate("IM-6", QObject::tr("VANTOREL Editor cannot change the implant. The implant file contains "
                                            "invalid data.<br><br>Please <a "
                                            "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")));
const UiCommons::MessageDialogTemplate safe_compatibility_check_dialog_template = declare(safeCompatibilityTemplate());

QString toText(const vantorel::Uuid& id)
{
    return QString::fromStdString(id.GetValue());
}

QString catalogueId(const ImplantData& implant)
{
    return toText(implant.getImplantLibraryModel().Id);
}

// Queued hand-overs carry these types by the names the signals declare.
void registerMetaTypes()
{
    // The static's initialiser runs once, however many controllers are made. The names must match
    // the signal signatures letter by letter, including the space in "> >", or Qt cannot queue the
    // arguments and the slot is not called.
    static const bool registered = [] {
        qRegisterMetaType<std::shared_ptr<Manufacturer>>("std::shared_ptr<ImplantCatalog::Manufacturer>");
        qRegisterMetaType<std::weak_ptr<ImplantsGroup>>("std::weak_ptr<ImplantCatalog::ImplantsGroup>");
        qRegisterMetaType<ChangeImplantController::Meshes>("std::vector<std::shared_ptr<vek::FaceVertexMesh> >");
        qRegisterMetaType<ChangeImplantController::NormalLayers>("std::vector<std::shared_ptr<vek::ILayer3Vector3f> >");
        return true;
    }();
    (void)registered;
}

// The message for a failed product-line request, by what the service's failure text names.
const UiCommons::MessageDialogTemplate& productLineErrorTemplate(const QString& error)
{
    // The product line is tested first, so it wins if a text names both. A text with neither name
    // falls through to the connection message.
    if (error.contains(QLatin1String("ProductLineDoesNotExist")))
        return unknown_product_line_error_dialog_template;
    if (error.contains(QLatin1String("ManufacturerDoesNotExist")))
        return unknown_manufacturer_error_dialog_template;
    return implants_library_data_download_error_dialog_template;
}

// What the user is told below the message for a failed product-line request: why nothing was asked of the service
// when there is none; empty otherwise.
QString productLineErrorCause(const QString& error)
{
    // Compares the whole text, not a part of it: only the library controller's own no-service text
    // gets an explanation.
    if (error != ImplantsLibraryController::getNoServiceErrorText())
        return QString();
    return ChangeImplantController::tr("No Implants library service is configured, so no connection was attempted.");
}

// Group and implant position of the implant in the manufacturer's product line; (-1, -1) when it is not there.
std::pair<int, int> findImplantInManufacturerLibrary(const std::shared_ptr<Model::Dom::Implant>& implant,
                                                     const Manufacturer& manufacturer)
{
    const std::pair<int, int> notFound(-1, -1);
    if (!implant) {
        LOGGER_WARN(controller_class_name, "implant to find is null!");
        return notFound;
    }
    const auto productLine = manufacturer.getProductLine();
    if (!productLine) {
        LOGGER_WARN(controller_class_name, "product line to search in is null!");
        return notFound;
    }
    const QString id = toText(implant->getLibraryId());
    LOGGER_INFO(controller_class_name, "searching implant by id: " << id);
    // The same id under another product line name does not count as found, so the name is checked
    // before the groups are searched.
    if (productLine->getName() != implant->getProductLine()) {
        LOGGER_WARN(controller_class_name, "product line name in manufacturer and implant are different!");
        return notFound;
    }
    const auto& groups = productLine->getImplantsGroups();
    for (std::size_t position = 0; position < groups.size(); ++position) {
        // Starts at -1 for each group, so a position left unset is not taken for a hit. The third
        // implant of the second group gives (1, 2).
        int implantIndex = -1;
        if (groups[position]->findImplant(id, &implantIndex) && implantIndex >= 0)
            return {static_cast<int>(position), implantIndex};
    }
    LOGGER_WARN(controller_class_name, "cannot find implant!");
    return notFound;
}

} // namespace

// The four signals are connected to the controller's own slots as queued, so a handler runs from
// the event loop after the emitting callback has returned, even if the library answers within the
// call. The argument types must be registered before the first such signal.
ChangeImplantController::ChangeImplantController(QWidget* parent) : QObject(parent)
{
    registerMetaTypes();
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    m_guideCache = std::make_unique<Internal::VantorelGuideCache>(document, nullptr);
    // Consent to another guide type holds for one document; opening the next one makes the
    // question come up again.
    connect(document, &Model::Document::opened, this, [this] { m_guideTypeChangeAccepted = false; });

    connect(this, &ChangeImplantController::productLineLoaded, this, &ChangeImplantController::setManufacturer,
            Qt::QueuedConnection);
    connect(this, &ChangeImplantController::previewLoaded, this, &ChangeImplantController::onPreviewLoaded,
            Qt::QueuedConnection);
    connect(this, &ChangeImplantController::meshLoaded, this, &ChangeImplantController::changeImplantInDocument,
            Qt::QueuedConnection);
    connect(this, &ChangeImplantController::errorOccurred, this, &ChangeImplantController::onError,
            Qt::QueuedConnection);
}

// Defined here, where the full types of the dialog and the guide cache are included.
ChangeImplantController::~ChangeImplantController() = default;

// Returns true once the product line has been requested, not when the implant has been changed;
// only a null implant gives false. The outcome arrives later through productLineLoaded or
// errorOccurred.
bool ChangeImplantController::changeImplant(std::shared_ptr<Model::Dom::Implant> implant)
{
    LOGGER_INFO(controller_class_name, "starting change implant.");
    if (!implant) {
        LOGGER_WARN(controller_class_name, "old implant for changing is null.");
        return false;
    }
    // Held weakly, so an open dialog does not keep an implant alive that nothing else owns. Later
    // steps lock it and cope with null.
    m_implant = implant;
    const quint64 request = ++m_request;

    // The dialog is made, emptied and shown before the request goes out, because setManufacturer
    // aborts without a dialog and ignores an answer while it is hidden.
    prepareChangeImplantDialog();
    m_dialog->showProgress(tr("Loading implants..."));
    m_dialog->show();

    QPointer<ChangeImplantController> self(this);
    getImplantsLibrary()->loadManufacturerProductLine(
        toText(implant->getManufacturerId()), implant->getProductLine(),
        [self, request](std::shared_ptr<Manufacturer> manufacturer) {
            // The library may answer after the controller is gone; the guard is then null and the
            // answer is dropped.
            if (self)
                emit self->productLineLoaded(std::move(manufacturer), request);
        },
        [self, request](const QString& error) {
            if (!self)
                return;
            LOGGER_WARN(controller_class_name, "manufacturer product line downloading failed with error: " << error);
            // The signal carries only the template's address, which stays valid in the queue
            // because the templates live as long as the program. Without a product line there is
            // nothing to choose from, so the dialog is to close.
            emit self->errorOccurred(&productLineErrorTemplate(error), true, request, productLineErrorCause(error));
        },
        false);
    return true;
}

// Null until the first change request. The dialog stays owned by the controller.
QWidget* ChangeImplantController::getChangeImplantDialogProperty() const
{
    return m_dialog.get();
}

// Receives the product line and fills the dialog. A null manufacturer or a missing dialog breaks
// the order of calls and aborts, while a closed dialog or an outdated request is normal and only
// logged.
void ChangeImplantController::setManufacturer(std::shared_ptr<Manufacturer> manufacturer, quint64 request)
{
    if (!manufacturer)
        LOGGER_FATAL_ABORT(controller_class_name, "manufacturer pointer cannot be null!");
    if (!m_dialog)
        LOGGER_FATAL_ABORT(controller_class_name, "manufacturer set but dialog was not created!");
    if (!m_dialog->isVisible()) {
        LOGGER_INFO(controller_class_name, "manufacturer set but dialog was closed so do nothing.");
        return;
    }
    // Visibility alone is not enough: if the user closes the dialog and starts a change for
    // another implant, it is visible again when the first answer arrives.
    if (!isCurrent(request, "manufacturer"))
        return;
    if (!manufacturer->getProductLine()) {
        LOGGER_WARN(controller_class_name, "cannot find product line for manufacturer.");
        emit errorOccurred(&unknown_product_line_error_dialog_template, true, request, QString());
        return;
    }
    // Both positions are -1 when the implant has left the library or no longer exists. The dialog
    // still gets the manufacturer, so the user can choose a replacement.
    const auto [groupIndex, implantIndex] = findImplantInManufacturerLibrary(m_implant.lock(), *manufacturer);
    if (groupIndex < 0 || implantIndex < 0)
        LOGGER_WARN(controller_class_name, "cannot find implant, maybe it was deleted from the library.");
    m_dialog->setManufacturer(std::move(manufacturer), groupIndex, implantIndex);
    m_dialog->showImplants();
}

// Requests a preview for each group that has no picture yet, using the group's first implant. It
// runs on the dialog's signal, and groups that already have a picture are skipped, so repeated
// signals do not load those again.
void ChangeImplantController::onProductLineLoaded()
{
    const auto manufacturer = m_dialog ? m_dialog->getManufacturer() : nullptr;
    const auto productLine = manufacturer ? manufacturer->getProductLine() : nullptr;
    if (!productLine)
        return;
    QPointer<ChangeImplantController> self(this);
    for (const std::shared_ptr<ImplantsGroup>& group : productLine->getImplantsGroups()) {
        if (!group->getImage().isNull())
            continue;
        // front() on an empty list is undefined, so an empty group stops the program here.
        if (group->getImplants().empty())
            LOGGER_FATAL_ABORT(controller_class_name, "selected product line has no implant groups");
        const std::shared_ptr<ImplantData>& first = group->getImplants().front();
        // The weak pointer ties the picture to its group and takes the place of a request number:
        // if the product line is dropped meanwhile, the lock in onPreviewLoaded fails.
        std::weak_ptr<ImplantsGroup> weakGroup = group;
        getImplantsLibrary()->loadImplantPreview(
            first->getPreviewFileUrl(), manufacturer->getId(), catalogueId(*first),
            [self, weakGroup](const QString& path) {
                if (self)
                    emit self->previewLoaded(weakGroup, path);
            },
            [](const QString& error) {
                // A missing preview does not stop the change, so the user sees no message. The
                // group's image stays null and is requested again the next time.
                LOGGER_WARN(controller_class_name, "preview loading failed with error: " << error);
            });
    }
}

void ChangeImplantController::onPreviewLoaded(std::weak_ptr<ImplantsGroup> implants_group, const QString& file_path)
{
    if (!m_dialog)
        LOGGER_FATAL_ABORT(controller_class_name, "preview loaded but dialog was not created!");
    if (!m_dialog->isVisible()) {
        LOGGER_INFO(controller_class_name, "preview loaded but dialog was closed so do nothing.");
        return;
    }
    const auto group = implants_group.lock();
    if (!group) {
        LOGGER_WARN(controller_class_name, "preview loaded for non-existing group");
        return;
    }
    LOGGER_DEBUG(controller_class_name, "preview loaded for group: " << group->getName());
    // QPixmap belongs on the GUI thread, which the queued signal provides. An unreadable file
    // gives a null pixmap, so the group still counts as having no picture.
    group->setImage(QPixmap(file_path));
}

// Checks the choice, asks about the guide type if needed and starts the mesh download. The
// document is not touched before changeImplantInDocument.
void ChangeImplantController::onChangeAccepted()
{
    const auto chosen = m_dialog->getImplant();
    const auto manufacturer = m_dialog->getManufacturer();
    // The change button is enabled only while an implant is chosen.
    if (!chosen || !manufacturer)
        return;
    if (!chosen->isChangeable()) {
        no_mesh_implant_error_dialog_template.exec(m_dialog.get());
        return;
    }
    // The question appears only if the new implant is not safe compatible, the guide is known to
    // be, and the user has not agreed before in this document. An empty optional, a guide of
    // unknown type, raises no question.
    if (!chosen->isSafeCompatible() && !m_guideTypeChangeAccepted) {
        const vek::optional<bool> guideSafeCompatible = m_guideCache->isSafeCompatible();
        if (guideSafeCompatible && *guideSafeCompatible) {
            const bool accepted =
                safe_compatibility_check_dialog_template.exec(m_dialog.get()) == QMessageBox::AcceptRole;
            UsageTrace::UsageTrace::getInstance()->logFeature(
                ux_feature_change_guide_type,
                std::make_pair(QStringLiteral("Accept"), accepted ? QStringLiteral("yes") : QStringLiteral("no")));
            // A refusal leaves the dialog open with its choice and is not remembered, so the next
            // attempt asks again.
            if (!accepted)
                return;
            m_guideTypeChangeAccepted = true;
        }
    }
    LOGGER_INFO(controller_class_name, "implant change accepted");
    // Tested after the question, since its modal loop may let the document change. With the old
    // implant gone there is nothing to replace, so the dialog just closes.
    if (!getImplantInDocument()) {
        LOGGER_WARN(controller_class_name, "implant to be changed does not exist");
        m_dialog->accept();
        return;
    }
    LOGGER_INFO(controller_class_name, "loading new implant mesh...");
    m_dialog->showProgress(tr("Loading implant model..."));
    // A new number of its own, so answers still on their way from the product line request can no
    // longer act on the dialog.
    const quint64 request = ++m_request;

    QPointer<ChangeImplantController> self(this);
    getImplantsLibrary()->loadImplantMesh(
        chosen->getMeshFileUrl(), manufacturer->getId(), catalogueId(*chosen),
        [self, request](const QString& path) {
            if (!self)
                return;
            if (!self->m_dialog)
                LOGGER_FATAL_ABORT(controller_class_name, "mesh downloading finished but dialog was not created!");
            // Logged before the checks below, so it counts finished downloads, including those
            // whose dialog has been closed, and not completed changes.
            UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_change_implant);
            if (!self->m_dialog->isVisible()) {
                LOGGER_INFO(controller_class_name,
                            "mesh downloading finished but dialog was already closed so do nothing");
                return;
            }
            if (!self->isCurrent(request, "mesh file"))
                return;
            LOGGER_INFO(controller_class_name, "mesh downloading finished");
            self->loadMesh(path, request);
        },
        [self, request](const QString& error) {
            if (!self)
                return;
            LOGGER_WARN(controller_class_name, "mesh downloading failed with error: " << error);
            // The dialog stays open here: the product line is still loaded, so the user can try
            // again or choose another implant.
            emit self->errorOccurred(&mesh_download_error_dialog_template, false, request, QString());
        });
}

// Leaves the request number as it is. A download that ends after the cancel is dropped because the
// dialog is hidden, but a mesh already being read is still applied.
void ChangeImplantController::onChangeRejected()
{
    LOGGER_INFO(controller_class_name, "implant changing rejected.");
}

// Shows a failure over the change dialog and then closes that dialog or returns it to the list of
// implants. The untyped pointer must be the address of a MessageDialogTemplate, as it is at each
// emit in this class.
void ChangeImplantController::onError(const void* dialog_template, bool close_dialog, quint64 request,
                                      const QString& cause) const
{
    if (!m_dialog || !m_dialog->isVisible()) {
        LOGGER_WARN(controller_class_name, "ignore errors for closed dialog.");
        return;
    }
    if (!isCurrent(request, "failure"))
        return;
    const auto& message = *static_cast<const UiCommons::MessageDialogTemplate*>(dialog_template);
    UiCommons::MessageDialog* dialog = message.withCause(cause).createDialog(m_dialog.get());
    // The follow-up is connected before exec(), which returns only once the message is closed.
    // Rejecting ends in onChangeRejected; showImplants replaces the progress display.
    if (close_dialog)
        connect(dialog, &QDialog::finished, m_dialog.get(), &QDialog::reject);
    else
        connect(dialog, &QDialog::finished, m_dialog.get(), &ChangeImplantDialog::showImplants);
    // The message is a child of the long-lived change dialog and would otherwise pile up there
    // with each failure.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->exec();
}

// Last step of the change. It does not require a visible dialog, only that the request is the
// latest and that the old implant is still in the document.
void ChangeImplantController::changeImplantInDocument(const Meshes& meshes, const NormalLayers& meshes_render_normals,
                                                      quint64 request)
{
    if (!isCurrent(request, "mesh"))
        return;
    const auto implant = getImplantInDocument();
    if (!implant) {
        LOGGER_WARN(controller_class_name, "implant to be changed does not exist.");
        return;
    }
    // A mesh still applies after a plain cancel, when the closed dialog no longer keeps the user from saving: a
    // document that refuses edits now (a save under way) is left as it is.
    if (!Core::ObjectsPool::getInstance().find<Model::Document>(true)->tryEdit()) {
        LOGGER_INFO(controller_class_name, "the document does not accept edits now so the implant is not changed.");
        if (m_dialog->isVisible())
            m_dialog->showImplants();
        return;
    }
    // replaceImplant throws on a missing choice or mesh before it alters the document, so a
    // failure here can be reported as invalid data. If the dialog is already closed, onError drops
    // the message.
    try {
        replaceImplant(implant, meshes, meshes_render_normals);
    } catch (const std::exception& exception) {
        LOGGER_ERROR(controller_class_name, "implant changing failed - exception thrown: " << exception.what());
        emit errorOccurred(&invalid_mesh_error_dialog_template, true, request, QString());
        return;
    }
    m_dialog->accept();
    LOGGER_INFO(controller_class_name, "implant changed.");
}

// Creates the dialog on first use and reuses it afterwards. The connections belong inside the
// branch: made on every call, they would run each handler several times.
void ChangeImplantController::prepareChangeImplantDialog()
{
    if (!m_dialog) {
        m_dialog = std::make_unique<ChangeImplantDialog>(nullptr);
        connect(m_dialog.get(), &ChangeImplantDialog::changed, this, &ChangeImplantController::onChangeAccepted);
        connect(m_dialog.get(), &QDialog::rejected, this, &ChangeImplantController::onChangeRejected);
        connect(m_dialog.get(), &ChangeImplantDialog::productLineLoaded, this,
                &ChangeImplantController::onProductLineLoaded);
    }
    // Clears the previous product line and choice, so nothing from an earlier change shows while
    // the new one loads.
    m_dialog->setManufacturer(nullptr, -1, -1);
}

// Looked up on first use and kept for later calls.
ImplantsLibraryController* ChangeImplantController::getImplantsLibrary()
{
    if (!m_implantsLibrary)
        m_implantsLibrary = Core::ObjectsPool::getInstance().find<ImplantsLibraryController>(true);
    return m_implantsLibrary.data();
}

void ChangeImplantController::loadMesh(const QString& path, quint64 request)
{
    // Read here, on the controller's thread; the worker gets a copy and never logs it.
    const std::string password = Settings::getMeshPassword().toStdString();
    // Made here and only moved by the worker: the guard is tested, copied and dropped on the controller's thread.
    QPointer<ChangeImplantController> self(this);
    // The lambda is mutable so that it can move the guard out of its captures; a const capture
    // would be copied on the worker thread instead.
    QThreadPool::globalInstance()->start(new Utilities::RunnableFunction([path, password, self, request]() mutable {
        Internal::ImplantMeshFile file = Internal::readImplantMeshFile(path, password);
        // The read meshes move to the controller's thread with the call and end there.
        Core::Invokator::invokeInGuiThread([self = std::move(self), file = std::move(file), request] {
            if (!self)
                return;
            // A refused file returns the user to the list to pick another implant, while a failed
            // read closes the dialog; both show the same message. A loaded mesh goes through the
            // queue once more before it reaches the document.
            switch (file.outcome) {
            case Internal::ImplantMeshFile::Outcome::Loaded:
                emit self->meshLoaded(file.meshes, file.renderNormals, request);
                break;
            case Internal::ImplantMeshFile::Outcome::Refused:
                emit self->errorOccurred(&invalid_mesh_error_dialog_template, false, request, QString());
                break;
            case Internal::ImplantMeshFile::Outcome::Failed:
                emit self->errorOccurred(&invalid_mesh_error_dialog_template, true, request, QString());
                break;
            }
        });
    }));
}

// A live pointer does not prove that the implant is still in the document, as others may hold a
// removed one. The index decides, and null covers both cases.
std::shared_ptr<Model::Dom::Implant> ChangeImplantController::getImplantInDocument() const
{
    auto implant = m_implant.lock();
    if (!implant)
        return nullptr;
    const auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(false);
    if (!document || !document->getIndex().contains(std::shared_ptr<Model::Item>(implant)))
        return nullptr;
    return implant;
}

// If opening the dialog made request 1 and accepting a choice made request 2, a late failure of
// request 1 is dropped here. The text in what only names the answer in the log.
bool ChangeImplantController::isCurrent(quint64 request, const char* what) const
{
    if (request == m_request)
        return true;
    LOGGER_INFO(controller_class_name, what << " of an earlier change request dropped.");
    return false;
}

// Builds the new implant and its restorative space completely, then swaps them in with one action.
// The choice is read from the dialog now, so the dialog must still hold the implant whose mesh was
// loaded.
void ChangeImplantController::replaceImplant(const std::shared_ptr<Model::Dom::Implant>& implant, const Meshes& meshes,
                                             const NormalLayers& renderNormals) const
{
    const auto chosen = m_dialog ? m_dialog->getImplant() : nullptr;
    if (!chosen)
        throw std::logic_error("no implant chosen for the change");
    if (meshes.empty() || !meshes.front())
        throw std::invalid_argument("meshes must hold the implant mesh");

    // The new implant: the old one's place and looks, the catalogue entry's identity and shape.
    const vantorel::Implant& old = implant->getData();
    auto data = std::make_shared<vantorel::Implant>();
    // A fresh id: the replacement is a new object and not an edit of the old one.
    data->Id = vantorel::Uuid::Generate();
    data->Displayable.Name = old.Displayable.Name;
    data->Displayable.Visibility = old.Displayable.Visibility;
    // Colour is the exception among the looks: it comes from the catalogue entry, while name,
    // visibility and opacity carry over.
    data->Displayable.Color = vantorel::Color(static_cast<unsigned int>(chosen->getColor().rgb()));
    data->Displayable.Opacity = old.Displayable.Opacity;
    data->Transform = old.Transform;
    data->ImplantLibraryModel = chosen->getImplantLibraryModel();
    data->ScrewParametricModel = chosen->getScrewParametricModel();
    data->ToothIndex = old.ToothIndex;
    auto newImplant = std::make_shared<Model::Dom::Implant>(data);

    // The mesh's highest point goes to the apex, z = total length, along the implant's axis.
    {
        // With a total length of 12 and a first mesh from z = -1.5 to 10.5, the shift is 1.5 and
        // the top lands at 12. All meshes move by this one amount, so they keep their places
        // relative to each other.
        const vek::Rect<float, 3> bounds = meshes.front()->GetBounds();
        const float top = bounds.GetOrigin()[2] + bounds.GetExtent()[2];
        const double shift = data->ScrewParametricModel.TotalLength - static_cast<double>(top);
        Meshes placed;
        placed.reserve(meshes.size());
        for (const auto& mesh : meshes)
            placed.push_back(Internal::shiftAlongAxis(*mesh, shift));
        // The normals read with the file still fit, because a shift along the axis does not turn
        // any face.
        newImplant->setMeshes(placed, false, renderNormals, true);
    }

    // The new restorative space: the old one's looks, turned over the implant's platform.
    const auto oldSpace = implant->getRestorativeSpace();
    auto spaceData = std::make_shared<vantorel::RestorativeSpace>();
    spaceData->Id = vantorel::Uuid::Generate();
    // An implant without a restorative space still gets one, with default looks.
    if (oldSpace)
        spaceData->Displayable = oldSpace->getData().Displayable;
    // Half a turn about the x axis maps z = 5 to z = -5 in the implant's coordinates. The apex
    // lies at positive z, so the space extends to the other side of the platform.
    spaceData->Transform =
        newImplant->getTransform() * vek::Matrix<double>::Rotate(vek::Vector<double, 3>(1.0, 0.0, 0.0), M_PI);
    auto space = std::make_shared<Model::Dom::RestorativeSpace>(spaceData);
    {
        // An occlusal diameter of 4.5 gives a cylinder of radius 2.25 and height 20.
        const Meshes cylinder = {VekComponents::generateCylinder(newImplant->getOcclusalDiameter() * 0.5,
                                                                 restorative_space_height, restorative_space_segments)};
        space->setMeshes(cylinder, false, Internal::calculateRenderNormals(cylinder), true);
    }

    // The only step that changes the document. Everything that can be rejected is checked above,
    // so an exception up to here leaves the old implant in place.
    Actions::ChangeAction(std::shared_ptr<Model::Dom::Screw>(implant), std::shared_ptr<Model::Dom::Screw>(newImplant),
                          space)
        .perform();
}

} // namespace ImplantCatalog
