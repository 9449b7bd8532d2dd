#pragma once

#include "ImplantCatalogExport.h"
#include "VekMesh3D/ILayer3Vector3f.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace vek {
class FaceVertexMesh;
} // namespace vek

namespace Model {
namespace Dom {
class Implant;
}
} // namespace Model

namespace ImplantCatalog {

class ChangeImplantDialog;
class ImplantsGroup;
class ImplantsLibraryController;
class Manufacturer;

namespace Internal {
class VantorelGuideCache;
}

// Runs the exchange of a planned implant for another implant of its manufacturer and product line: shows the
// change dialog, gets the product line, the group previews and the chosen implant's mesh file from the implant
// library cache, asks about a change of guide type when the planning's guide was safe-compatible, reads the mesh
// on a worker thread and replaces the implant with a new restorative space in one undoable step. Failures are
// shown as the messages "IM-1" to "IM-6"; the controller itself never throws.
//
// Every result reaches its handler through a queued signal, in a later pass of the event loop. Each change
// request (a changeImplant, an accepted choice) gets a serial; a result or failure made under an earlier serial is
// dropped, so a late answer never lands in a dialog that a new change opened. A mesh read after a plain cancel
// still changes the planning, but only while the document accepts edits. A mesh read still running when the
// controller is destroyed is dropped too: the worker holds only copies and hands its result back through a guarded
// call.
//
// Threads: GUI thread; the mesh is read on Qt's global thread pool.
class IMPLANTCATALOG_EXPORT ChangeImplantController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWidget* dialog READ getChangeImplantDialogProperty)

public:
    using Meshes = std::vector<std::shared_ptr<vek::FaceVertexMesh>>;
    using NormalLayers = std::vector<std::shared_ptr<vek::ILayer3Vector3f>>;

    // The document must be in the objects pool.
    explicit ChangeImplantController(QWidget* parent = nullptr);
    ~ChangeImplantController() override;

    // Opens the dialog on the implant's product line; false (and nothing shown) for a null implant.
    bool changeImplant(std::shared_ptr<Model::Dom::Implant> implant);

    QWidget* getChangeImplantDialogProperty() const;

signals:
    void productLineLoaded(std::shared_ptr<ImplantCatalog::Manufacturer> manufacturer, quint64 request);
    void previewLoaded(std::weak_ptr<ImplantCatalog::ImplantsGroup> implants_group, QString file_path);
    void meshLoaded(std::vector<std::shared_ptr<vek::FaceVertexMesh>> meshes,
                    std::vector<std::shared_ptr<vek::ILayer3Vector3f>> meshes_render_normals, quint64 request);
    // The template is one of the controller's message dialog templates; a cause not empty shows below its text.
    void errorOccurred(const void* dialog_template, bool close_dialog, quint64 request, QString cause);

private slots:
    void setManufacturer(std::shared_ptr<ImplantCatalog::Manufacturer> manufacturer, quint64 request);
    void onProductLineLoaded();
    void onPreviewLoaded(std::weak_ptr<ImplantCatalog::ImplantsGroup> implants_group, const QString& file_path);
    void onChangeAccepted();
    void onChangeRejected();
    void onError(const void* dialog_template, bool close_dialog, quint64 request, const QString& cause) const;
    void changeImplantInDocument(const std::vector<std::shared_ptr<vek::FaceVertexMesh>>& meshes,
                                 const std::vector<std::shared_ptr<vek::ILayer3Vector3f>>& meshes_render_normals,
                                 quint64 request);

private:
    void prepareChangeImplantDialog();
    ImplantsLibraryController* getImplantsLibrary();
    // Starts reading the downloaded mesh file on the global thread pool.
    void loadMesh(const QString& path, quint64 request);
    // The implant being changed while it is still in the document; null otherwise.
    std::shared_ptr<Model::Dom::Implant> getImplantInDocument() const;
    bool isCurrent(quint64 request, const char* what) const;
    void replaceImplant(const std::shared_ptr<Model::Dom::Implant>& implant, const Meshes& meshes,
                        const NormalLayers& renderNormals) const;

    QPointer<ImplantsLibraryController> m_implantsLibrary;
    std::unique_ptr<ChangeImplantDialog> m_dialog;
    std::weak_ptr<Model::Dom::Implant> m_implant;
    std::unique_ptr<Internal::VantorelGuideCache> m_guideCache;
    bool m_guideTypeChangeAccepted = false;
    quint64 m_request = 0;
};

} // namespace ImplantCatalog

Q_DECLARE_METATYPE(std::shared_ptr<ImplantCatalog::Manufacturer>)
Q_DECLARE_METATYPE(std::weak_ptr<ImplantCatalog::ImplantsGroup>)
Q_DECLARE_METATYPE(std::vector<std::shared_ptr<vek::FaceVertexMesh>>)
Q_DECLARE_METATYPE(std::vector<std::shared_ptr<vek::ILayer3Vector3f>>)
