#pragma once

#include "ImplantHandlesExport.h"

#include "ViewPanes/ObjectTool.h"
#include "vek/math3d/Vector.h"

#include <QList>
#include <QPoint>

#include <map>
#include <memory>
#include <vector>

class QEvent;

namespace Model {
class Document;
namespace Dom {
class Implant;
class Screw;
} // namespace Dom
namespace Selection {
class HoveringService;
}
} // namespace Model

namespace ShellUi {
class MainWindow;
}

namespace ImplantHandles {

class ClinicalManipulator;
class Handle;

// The tool of the selected implant or fixation screw in a slice view or the 3D view: it owns a clinical
// manipulator for the screw and a fixed set of rotation and translation handles, grouped by the plane they act
// in. While the mouse is over the view it shows the groups whose plane faces the viewer (the best-aligned one at
// least), highlights the handle under the mouse and turns a press, drag and release on a handle into one
// undoable change of the screw; from the first real change of a drag on, only the dragged handle's group shows.
//
// While the document refuses edits, presses and releases are consumed and nothing moves. A drag ends at the
// release, at a press or release anywhere outside the view (handed to the GUI-thread invoker), at a change of
// buttons, when the document saves and when the tool is destroyed; each ends with the gesture recorded.
// Threads: GUI thread only.
class IMPLANTHANDLES_EXPORT SelectedImplantEditingTool : public ViewPanes::ObjectTool
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> handles READ getHandlesProperty)

public:
    // The value is also the group's index.
    enum HandlesGroupType
    {
        ImplantAxisTranslation = 0,
        BuccoLingualTranslationCrossSection = 1,
        BuccoLingualTranslationAxial = 2,
        MesioDistalTranslationPanoramic = 3,
        MesioDistalTranslationAxial = 4,
        OcclusoApicalTranslationCrossSection = 5,
        OcclusoApicalTranslationPanoramic = 6,
        ImplantAxisRotation = 7,
        AxialRotation = 8,
        CrossSectionRotation = 9,
        PanoramicRotation = 10,
    };
    static constexpr int handles_group_count = 11;

    struct HandlesGroup
    {
        HandlesGroupType type;
        bool visible = false;
        // |normal · view direction| at the last visibility update.
        double viewAlignment = 0.0;
        double visibilityThreshold;
        vek::Vector<double, 3> normal;
        std::vector<std::shared_ptr<Handle>> handles;
    };

    static const double default_visibility_threshold;
    static const double translate_along_visibility_threshold;
    static const double rotate_around_visibility_threshold;
    static const double buccal_lingual_handles_visibility_threshold;
    static const double occlusal_apical_handles_visibility_threshold;

    // Null for the panoramic view of the shell's main controller, and when the document has no visible panoramic
    // curve.
    static std::unique_ptr<SelectedImplantEditingTool> create(std::shared_ptr<Model::Dom::Screw> screw,
                                                              ViewPanes::ViewController& controller);

    // Needs the document, the main window and the hovering service in the objects pool.
    SelectedImplantEditingTool(std::shared_ptr<Model::Dom::Screw> screw, ViewPanes::ViewController& controller,
                               std::unique_ptr<ClinicalManipulator> manipulator);
    ~SelectedImplantEditingTool() override;

    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
    bool onMouseEnter() override;
    bool onMouseLeave() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<Model::Dom::Screw> getScrew() const;
    // Null for a fixation screw.
    std::shared_ptr<Model::Dom::Implant> getImplantObject() const;

    const std::vector<std::shared_ptr<HandlesGroup>>& getGroups() const { return m_groups; }
    QList<QObject*> getHandlesProperty() const;
    bool isDragging() const { return m_dragging; }

public slots:
    void stopDrag();
    void onImplantTransformed();
    void updateHandlesVisibility();

private:
    void addHandle(std::shared_ptr<Handle> handle, HandlesGroupType group);
    void hideAllHandles();
    void showSelectedHandles();
    void showVisibleHandles();
    void applyGlobalHandlesVisibilityRules(const std::vector<std::shared_ptr<HandlesGroup>>& groups);
    void applyCustomHandlesVisibilityRules(const std::vector<std::shared_ptr<HandlesGroup>>& groups);
    void setHoveredHandleHighlighted(bool highlighted);
    Handle* pickHandle(const QPoint& position) const;
    void endDrag(bool updateVisibility);

    Model::Document* m_document;
    ShellUi::MainWindow* m_mainWindow;
    std::vector<std::shared_ptr<HandlesGroup>> m_groups;
    std::map<Handle*, HandlesGroupType> m_handleGroups;
    std::shared_ptr<ClinicalManipulator> m_manipulator;
    Model::Selection::HoveringService* m_hoveringService;
    Handle* m_hoveredHandle = nullptr;
    Handle* m_draggedHandle = nullptr;
    QPoint m_lastMousePosition;
    bool m_dragging = false;
    bool m_mouseInView = false;
    bool m_usageLogged = false;
};

} // namespace ImplantHandles
