/*
 * Shows drag handles around the selected screw in one view and routes the mouse to them. The
 * constructor builds the handles from tables and sorts them into groups, each group lying in one
 * plane; updateHandlesVisibility then decides which groups suit the current view direction. A
 * press picks a handle and starts its gesture, moves feed it small steps, and endDrag closes it on
 * release, on saving, on a press or release outside the view and on destruction. A moved screw
 * signals back through onImplantTransformed, which places the handles anew.
 */
#include "ImplantHandles/SelectedImplantEditingTool.h"

#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "ImplantHandles/ClinicalManipulator.h"
#include "ImplantHandles/RotationAroundHandle.h"
#include "ImplantHandles/RotationHandle.h"
#include "ImplantHandles/TranslationHandle.h"
#include "ImplantHandles/internal/ViewDirection.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Screw.h"
#include "Model/NavigationService.h"
#include "Model/Selection/HoveringService.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "UsageTrace/UsageTrace.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/View2d/PanoramicViewController.h"
#include "ViewPanes/ViewController.h"
#include "vek/math3d/GetNormalized.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ImplantHandles {

// The visibility thresholds are cosines compared with the absolute dot product of two directions:
// this one is cos 45°, so a group shows while its normal is within 45 degrees of the view
// direction.
const double SelectedImplantEditingTool::default_visibility_threshold = 0.7071067811865476;
// cos 60°. These handles take their secondary axis from the view, so the arrows show while the
// screw axis is more than 30 degrees away from the view direction.
const double SelectedImplantEditingTool::translate_along_visibility_threshold = 0.5000000000000001;
// cos 10°: turning about the implant's own axis is offered when looking almost straight along the
// normal of these handles.
const double SelectedImplantEditingTool::rotate_around_visibility_threshold = 0.984807753012208;
// Also cos 10°, but measured between the screw axis and the buccal axis instead of against the
// view; the next constant does the same for the occlusal axis.
const double SelectedImplantEditingTool::buccal_lingual_handles_visibility_threshold = 0.984807753012208;
const double SelectedImplantEditingTool::occlusal_apical_handles_visibility_threshold = 0.984807753012208;

namespace {

using Manipulator = ClinicalManipulator;
using Group = SelectedImplantEditingTool::HandlesGroupType;
using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;

const QString ux_feature_tweak_implant = QStringLiteral("Move implant");
const QString ux_tag_screen = QStringLiteral("Screen");

// Selects the handle class in makeHandle and, for the two rotations, the point they turn about.
enum class Kind
{
    Translation,
    Rotation,
    RotationAround
};

// One table row, from which makeHandle builds one handle. primaryOffset is in millimetres from the
// platform along the primary axis.
struct HandleSpec
{
    Group group;
    Kind kind;
    Manipulator::AxisType primary;
    Manipulator::AxisType secondary;
    double primaryOffset;
};

// Both kinds of screw, first.
const HandleSpec axis_handles[] = {
    {Group::ImplantAxisTranslation, Kind::Translation, Manipulator::AxisImplantPlatformImplantZNegative,
     Manipulator::AxisView, 1},
    {Group::ImplantAxisTranslation, Kind::Translation, Manipulator::AxisImplantApicalImplantZPositive,
     Manipulator::AxisView, 1},
};

// Rows of one group must share an icon plane, because showVisibleHandles judges the whole group by
// the normal of its first handle. Opposite normals are fine, since the alignment is an absolute
// value.
const HandleSpec implant_handles[] = {
    {Group::ImplantAxisRotation, Kind::RotationAround, Manipulator::AxisImplantYPositive,
     Manipulator::AxisImplantXPositive, 0},
    {Group::ImplantAxisRotation, Kind::RotationAround, Manipulator::AxisImplantYNegative,
     Manipulator::AxisImplantXPositive, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisOcclusal, Manipulator::AxisBuccal, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisApical, Manipulator::AxisBuccal, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisOcclusal, Manipulator::AxisLingual, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisApical, Manipulator::AxisLingual, 0},
    {Group::PanoramicRotation, Kind::Rotation, Manipulator::AxisOcclusal, Manipulator::AxisMesioDistalPositive, 0},
    {Group::PanoramicRotation, Kind::Rotation, Manipulator::AxisApical, Manipulator::AxisMesioDistalPositive, 0},
    {Group::PanoramicRotation, Kind::Rotation, Manipulator::AxisOcclusal, Manipulator::AxisMesioDistalNegative, 0},
    {Group::PanoramicRotation, Kind::Rotation, Manipulator::AxisApical, Manipulator::AxisMesioDistalNegative, 0},
    {Group::BuccoLingualTranslationCrossSection, Kind::Translation, Manipulator::AxisBuccal, Manipulator::AxisOcclusal,
     7},
    {Group::BuccoLingualTranslationCrossSection, Kind::Translation, Manipulator::AxisLingual, Manipulator::AxisOcclusal,
     7},
    {Group::BuccoLingualTranslationAxial, Kind::Translation, Manipulator::AxisBuccal,
     Manipulator::AxisMesioDistalPositive, 5},
    {Group::BuccoLingualTranslationAxial, Kind::Translation, Manipulator::AxisLingual,
     Manipulator::AxisMesioDistalPositive, 5},
    {Group::MesioDistalTranslationPanoramic, Kind::Translation, Manipulator::AxisMesioDistalPositive,
     Manipulator::AxisOcclusal, 7},
    {Group::MesioDistalTranslationPanoramic, Kind::Translation, Manipulator::AxisMesioDistalNegative,
     Manipulator::AxisOcclusal, 7},
    {Group::MesioDistalTranslationAxial, Kind::Translation, Manipulator::AxisMesioDistalPositive,
     Manipulator::AxisBuccal, 5},
    {Group::MesioDistalTranslationAxial, Kind::Translation, Manipulator::AxisMesioDistalNegative,
     Manipulator::AxisBuccal, 5},
};

// Groups without a row here, such as ImplantAxisRotation and PanoramicRotation, stay empty for a
// fixation screw and are never shown. AxialRotation and the occluso-apical translations exist in
// this table and not in the implant's.
const HandleSpec fixation_screw_handles[] = {
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisBuccal, Manipulator::AxisOcclusal, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisLingual, Manipulator::AxisOcclusal, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisBuccal, Manipulator::AxisApical, 0},
    {Group::CrossSectionRotation, Kind::Rotation, Manipulator::AxisLingual, Manipulator::AxisApical, 0},
    {Group::AxialRotation, Kind::Rotation, Manipulator::AxisBuccal, Manipulator::AxisMesioDistalPositive, 0},
    {Group::AxialRotation, Kind::Rotation, Manipulator::AxisLingual, Manipulator::AxisMesioDistalPositive, 0},
    {Group::AxialRotation, Kind::Rotation, Manipulator::AxisBuccal, Manipulator::AxisMesioDistalNegative, 0},
    {Group::AxialRotation, Kind::Rotation, Manipulator::AxisLingual, Manipulator::AxisMesioDistalNegative, 0},
    {Group::OcclusoApicalTranslationCrossSection, Kind::Translation, Manipulator::AxisOcclusal, Manipulator::AxisBuccal,
     7},
    {Group::OcclusoApicalTranslationCrossSection, Kind::Translation, Manipulator::AxisApical, Manipulator::AxisBuccal,
     7},
    {Group::OcclusoApicalTranslationPanoramic, Kind::Translation, Manipulator::AxisOcclusal,
     Manipulator::AxisMesioDistalPositive, 4},
    {Group::OcclusoApicalTranslationPanoramic, Kind::Translation, Manipulator::AxisApical,
     Manipulator::AxisMesioDistalPositive, 4},
    {Group::MesioDistalTranslationPanoramic, Kind::Translation, Manipulator::AxisMesioDistalPositive,
     Manipulator::AxisOcclusal, 4},
    {Group::MesioDistalTranslationPanoramic, Kind::Translation, Manipulator::AxisMesioDistalNegative,
     Manipulator::AxisOcclusal, 4},
    {Group::MesioDistalTranslationAxial, Kind::Translation, Manipulator::AxisMesioDistalPositive,
     Manipulator::AxisBuccal, 7},
    {Group::MesioDistalTranslationAxial, Kind::Translation, Manipulator::AxisMesioDistalNegative,
     Manipulator::AxisBuccal, 7},
};

std::shared_ptr<Handle> makeHandle(const HandleSpec& spec, const std::shared_ptr<ClinicalManipulator>& manipulator)
{
    // The icon is anchored at the platform for each kind, even where the rotation is about another
    // point.
    const HandlePosition position(spec.primary, spec.secondary, spec.primaryOffset, 0.0, Manipulator::Platform);
    switch (spec.kind) {
    case Kind::Rotation:
        return std::make_shared<RotationHandle>(manipulator, position, Manipulator::Platform);
    case Kind::RotationAround:
        // Turns about Middle, while the plain rotation above turns about the platform.
        return std::make_shared<RotationAroundHandle>(manipulator, position, Manipulator::Middle);
    case Kind::Translation:
        break;
    }
    return std::make_shared<TranslationHandle>(manipulator, position);
}

// The panoramic view of the open planning gets no handles. Without the shell's main controller in the pool there is
// no such view.
bool isPanoramicView(const ViewPanes::ViewController& controller)
{
    // The lookup passes false because a missing controller is a valid case here; panoramic is then
    // null and cannot equal the address of a view.
    auto* main = Core::ObjectsPool::getInstance().find<ShellUi::MainController>(false);
    ShellUi::DocumentUiController* ui = main ? main->getDocumentUiController() : nullptr;
    const ViewPanes::ViewController* panoramic = ui ? ui->getPanoramicViewController() : nullptr;
    return panoramic == &controller;
}

// Relative equality of two alignments.
bool equalAlignments(double a, double b)
{
    // The tolerance is 1e-12 of the smaller value: 0.9 and 0.9 + 1e-13 are equal (0.1 against
    // 0.9), 0.9 and 0.9 + 1e-12 are not (1 against 0.9). Zero equals nothing but zero.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

// Returns null where no tool is to appear; callers must expect that.
std::unique_ptr<SelectedImplantEditingTool> SelectedImplantEditingTool::create(std::shared_ptr<Model::Dom::Screw> screw,
                                                                               ViewPanes::ViewController& controller)
{
    if (isPanoramicView(controller))
        return nullptr;
    // Takes a copy of the pointer, since screw is still needed for the tool below.
    std::unique_ptr<ClinicalManipulator> manipulator = ClinicalManipulator::create(screw);
    if (!manipulator)
        return nullptr;
    return std::make_unique<SelectedImplantEditingTool>(std::move(screw), controller, std::move(manipulator));
}

SelectedImplantEditingTool::SelectedImplantEditingTool(std::shared_ptr<Model::Dom::Screw> screw,
                                                       ViewPanes::ViewController& controller,
                                                       std::unique_ptr<ClinicalManipulator> manipulator)
    : ObjectTool(screw, controller), m_document(Core::ObjectsPool::getInstance().find<Model::Document>(true)),
      m_mainWindow(Core::ObjectsPool::getInstance().find<ShellUi::MainWindow>(true)),
      m_manipulator(std::move(manipulator)),
      m_hoveringService(Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true))
{
    // The position in m_groups equals the enum value. addHandle and the custom visibility rules
    // index by type, so this vector must not be reordered.
    for (int type = 0; type < handles_group_count; ++type) {
        auto group = std::make_shared<HandlesGroup>();
        group->type = static_cast<HandlesGroupType>(type);
        group->visibilityThreshold = default_visibility_threshold;
        m_groups.push_back(std::move(group));
    }
    m_groups[ImplantAxisRotation]->visibilityThreshold = rotate_around_visibility_threshold;
    m_groups[ImplantAxisTranslation]->visibilityThreshold = translate_along_visibility_threshold;

    for (const HandleSpec& spec : axis_handles)
        addHandle(makeHandle(spec, m_manipulator), spec.group);
    // The handle set is fixed here by the screw's class; anything that is not an Implant gets the
    // fixation screw's handles.
    if (qobject_cast<Model::Dom::Implant*>(screw.get())) {
        for (const HandleSpec& spec : implant_handles)
            addHandle(makeHandle(spec, m_manipulator), spec.group);
    } else {
        for (const HandleSpec& spec : fixation_screw_handles)
            addHandle(makeHandle(spec, m_manipulator), spec.group);
    }

    // Saving ends a drag in progress, so its gesture is closed first.
    connect(m_document, &Model::Document::saving, this, &SelectedImplantEditingTool::stopDrag);
    connect(screw.get(), &Model::Dom::Surface::transformChanged, this,
            &SelectedImplantEditingTool::onImplantTransformed);
    connect(screw.get(), &Model::Dom::Object::visibilityChanged, this,
            &SelectedImplantEditingTool::updateHandlesVisibility);
    // The choice of groups depends on the view direction, so a new view transform means choosing
    // again.
    connect(controller.getToolOverlayScene(), &ViewPanes::Overlay::OverlayScene::viewTransformProviderChanged, this,
            &SelectedImplantEditingTool::updateHandlesVisibility);
    connect(controller.getObjectOverlayScene(), &ViewPanes::Overlay::OverlayScene::sceneUpdated, this,
            &SelectedImplantEditingTool::updateHandlesVisibility);

    updateHandlesVisibility();
    // The filter sits on the application, because a tool bound to one view must also learn of
    // mouse events outside that view.
    qApp->installEventFilter(this);
}

SelectedImplantEditingTool::~SelectedImplantEditingTool()
{
    // Removed first, so that no application event enters the filter while the rest is taken down.
    qApp->removeEventFilter(this);
    // The gesture in progress is recorded; showing handles again would be undone at once.
    endDrag(false);
    // The scene is given plain pointers to the handles, so they have to leave it before the groups
    // release them. Doing this last also covers handles that a signal during endDrag has shown
    // again.
    hideAllHandles();
}

bool SelectedImplantEditingTool::onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons,
                                                Qt::KeyboardModifiers)
{
    // When editing is refused, the press is reported as handled and no gesture starts.
    if (!m_document->tryEdit())
        return true;
    // Another button or a miss counts as no handle: a running drag is ended and the press is left
    // to others.
    Handle* handle = button == Qt::LeftButton ? pickHandle(position) : nullptr;
    if (!handle) {
        endDrag(true);
        return false;
    }
    // Set before the handles are refreshed below, because updateHandlesVisibility skips its view
    // and screw checks during a drag.
    m_dragging = true;
    // At most one usage entry per tool, however many drags follow.
    if (!m_usageLogged && m_mouseInView) {
        UsageTrace::UsageTrace* trace = UsageTrace::UsageTrace::getInstance();
        trace->logFeature(ux_feature_tweak_implant, std::make_pair(ux_tag_screen, trace->getCurrentScreen()));
        m_usageLogged = true;
    }
    m_lastMousePosition = position;
    m_draggedHandle = handle;
    // Starts the manipulator's gesture. Releasing without any movement makes the matching
    // deselection apply one default step, which is how a click works.
    handle->setSelected(true);
    updateHandlesVisibility();
    return true;
}

bool SelectedImplantEditingTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    if (!m_document->tryEdit())
        return true;
    // The press did not hit a handle, so the release is left to others too.
    if (!m_dragging)
        return false;
    stopDrag();
    return true;
}

bool SelectedImplantEditingTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers)
{
    if (m_draggedHandle) {
        // Anything but the left button alone ends the drag, including a further button pressed or
        // a release that went unnoticed.
        if (buttons != Qt::LeftButton) {
            stopDrag();
            return false;
        }
        // Each move is applied as a step from the previous position. Moving from x = 10 over 14 to
        // 20 drags 10 to 14, then 14 to 20; without the update of m_lastMousePosition the first
        // stretch would count twice.
        m_draggedHandle->drag(m_lastMousePosition, position);
        m_lastMousePosition = position;
        return true;
    }
    if (buttons != Qt::NoButton)
        return false;
    Handle* picked = pickHandle(position);
    if (picked != m_hoveredHandle) {
        // setHoveredHandleHighlighted acts on m_hoveredHandle, so the old handle is cleared before
        // the member changes and the new one is lit after it.
        setHoveredHandleHighlighted(false);
        m_hoveredHandle = picked;
        setHoveredHandleHighlighted(true);
    }
    if (!m_hoveredHandle)
        return false;
    // A handle under the mouse takes precedence over the objects behind it, which lose their hover
    // mark.
    m_hoveringService->deselectAll();
    return true;
}

bool SelectedImplantEditingTool::onMouseEnter()
{
    updateHandlesVisibility();
    return true;
}

bool SelectedImplantEditingTool::onMouseLeave()
{
    updateHandlesVisibility();
    return true;
}

bool SelectedImplantEditingTool::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A press or release inside the view reaches the tool's own mouse methods; with the mouse
        // outside, the drag is ended from here.
        if (m_dragging && !m_mouseInView) {
            Core::Invokator::invokeInGuiThread(
                [this] {
                    stopDrag();
                    setHoveredHandleHighlighted(false);
                },
                this);
        }
        break;
    case QEvent::MouseMove: {
        const bool inView = m_mainWindow->isMouseInView(getViewController().getViewWidget());
        // Mouse moves of the whole application pass through here, so the handles are refreshed
        // just when the mouse crosses the view's border.
        if (inView != m_mouseInView) {
            m_mouseInView = inView;
            updateHandlesVisibility();
        }
        break;
    }
    default:
        break;
    }
    // The base implementation returns false, so events are watched and never consumed.
    return QObject::eventFilter(watched, event);
}

std::shared_ptr<Model::Dom::Screw> SelectedImplantEditingTool::getScrew() const
{
    // The unchecked cast holds because the constructor accepts nothing but a Screw.
    return std::static_pointer_cast<Model::Dom::Screw>(getObject());
}

std::shared_ptr<Model::Dom::Implant> SelectedImplantEditingTool::getImplantObject() const
{
    const std::shared_ptr<Model::Dom::Object> object = getObject();
    // Null for a fixation screw; callers must check.
    if (!qobject_cast<Model::Dom::Implant*>(object.get()))
        return nullptr;
    return std::static_pointer_cast<Model::Dom::Implant>(object);
}

QList<QObject*> SelectedImplantEditingTool::getHandlesProperty() const
{
    QList<QObject*> handles;
    for (const auto& group : m_groups) {
        // Hidden handles are listed too. The pointers stay owned by the groups and are valid no
        // longer than the tool.
        for (const auto& handle : group->handles)
            handles.append(handle.get());
    }
    return handles;
}

void SelectedImplantEditingTool::stopDrag()
{
    endDrag(true);
}

void SelectedImplantEditingTool::onImplantTransformed()
{
    // Runs for each step of a drag as well. The views are navigated to the screw first, and the
    // handles are then placed for the result.
    Core::ObjectsPool::getInstance().find<Model::NavigationService>(true)->navigate(getScrew());
    updateHandlesVisibility();
}

void SelectedImplantEditingTool::updateHandlesVisibility()
{
    // Starting from an empty scene lets the early return below mean that nothing is shown.
    hideAllHandles();
    // During a drag the mouse may leave the view without the handles vanishing.
    if (!m_dragging) {
        const std::shared_ptr<Model::Dom::Screw> screw = getScrew();
        ViewPanes::ViewController& controller = getViewController();
        if (!m_mainWindow->isMouseInView(controller.getViewWidget()) || !screw->isVisible() ||
            !controller.isObjectPresentedOnView(screw))
            return;
    }
    // From the first real movement on, the dragged handle's group stays alone on screen; until
    // then the press leaves the usual choice in place.
    if (m_draggedHandle && m_manipulator->isTransformed())
        showSelectedHandles();
    else
        showVisibleHandles();
}

void SelectedImplantEditingTool::addHandle(std::shared_ptr<Handle> handle, HandlesGroupType group)
{
    // The key is read before the move on the next line, which leaves handle null.
    m_handleGroups[handle.get()] = group;
    m_groups[group]->handles.push_back(std::move(handle));
}

void SelectedImplantEditingTool::hideAllHandles()
{
    // Removes shown and hidden handles alike, even before any was added, so removeToolItem has to
    // accept items that are not in the scene.
    ViewPanes::Overlay::ToolOverlayScene* scene = getViewController().getToolOverlayScene();
    for (const auto& group : m_groups) {
        for (const auto& handle : group->handles)
            scene->removeToolItem(handle.get());
    }
}

void SelectedImplantEditingTool::showSelectedHandles()
{
    const auto found = m_handleGroups.find(m_draggedHandle);
    if (found == m_handleGroups.end())
        return;
    ViewPanes::Overlay::ToolOverlayScene* scene = getViewController().getToolOverlayScene();
    const ViewPanes::Overlay::TransformProvider provider = scene->getViewTransformProvider();
    // The screw has moved since the last placement, so the transforms are renewed before the icons
    // return.
    for (const auto& handle : m_groups[found->second]->handles) {
        handle->updateTransform(provider);
        scene->addToolItem(handle.get());
    }
}

void SelectedImplantEditingTool::showVisibleHandles()
{
    ViewPanes::Overlay::ToolOverlayScene* scene = getViewController().getToolOverlayScene();
    const ViewPanes::Overlay::TransformProvider provider = scene->getViewTransformProvider();
    const Vector view = Internal::viewDirection(provider);
    for (const auto& group : m_groups) {
        // Has to precede getNormal, which reads the transform set here.
        for (const auto& handle : group->handles)
            handle->updateTransform(provider);
        // An empty group has no front handle to take a normal from.
        if (group->handles.empty()) {
            group->viewAlignment = 0.0;
            group->visible = false;
            continue;
        }
        group->normal = group->handles.front()->getNormal();
        // 1 means the group's plane faces the viewer, 0 that it is seen edge-on.
        group->viewAlignment = std::abs(vek::Dot(group->normal, view));
        // A handle whose axis runs along the view direction has no icon plane; nor a sortable alignment.
        if (!std::isfinite(group->viewAlignment))
            group->viewAlignment = 0.0;
        group->visible = group->viewAlignment > group->visibilityThreshold;
    }

    // Copies the pointers, not the groups: flags set through sorted are seen through m_groups,
    // whose order by type is kept.
    std::vector<std::shared_ptr<HandlesGroup>> sorted = m_groups;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a->viewAlignment > b->viewAlignment; });
    // Needs the descending order. It can switch groups on, so it must run before the custom rules,
    // which switch groups off and would otherwise be overruled.
    applyGlobalHandlesVisibilityRules(sorted);
    applyCustomHandlesVisibilityRules(m_groups);

    for (const auto& group : sorted) {
        if (!group->visible)
            continue;
        for (const auto& handle : group->handles)
            scene->addToolItem(handle.get());
    }
}

void SelectedImplantEditingTool::applyGlobalHandlesVisibilityRules(
    const std::vector<std::shared_ptr<HandlesGroup>>& groups)
{
    std::vector<std::shared_ptr<HandlesGroup>> taking;
    for (const auto& group : groups) {
        if (group->type != ImplantAxisTranslation && group->type != ImplantAxisRotation)
            taking.push_back(group);
    }
    if (taking.empty())
        return;
    // The groups arrive sorted, so the first one left has the best alignment.
    const double reference = taking.front()->viewAlignment;
    // With alignments 0.60, 0.60 and 0.30 none passes 0.7071; the search falls back to the first
    // group, both groups at 0.60 are shown and the loop stops at 0.30. Groups that are already
    // visible are not hidden here.
    auto start = std::find_if(taking.begin(), taking.end(), [](const auto& group) { return group->visible; });
    if (start == taking.end())
        start = taking.begin();
    // The best-aligned plane shows even when no group passes its threshold, with the groups tied with it.
    for (auto it = start; it != taking.end(); ++it) {
        if (!equalAlignments((*it)->viewAlignment, reference))
            break;
        (*it)->visible = true;
    }
}

void SelectedImplantEditingTool::applyCustomHandlesVisibilityRules(
    const std::vector<std::shared_ptr<HandlesGroup>>& groups)
{
    // Indexes by type, so the caller has to pass m_groups and not the sorted copy.
    const auto visible = [&groups](HandlesGroupType type) { return groups[type]->visible; };
    const auto hide = [&groups](std::initializer_list<HandlesGroupType> types) {
        for (const HandlesGroupType type : types)
            groups[type]->visible = false;
    };
    // Along-the-axis arrows would lie on top of the others in these planes.
    if ((visible(MesioDistalTranslationAxial) && visible(BuccoLingualTranslationAxial)) ||
        (visible(MesioDistalTranslationPanoramic) && visible(OcclusoApicalTranslationPanoramic)))
        hide({ImplantAxisTranslation});
    // Asked after the rule above, so arrows just hidden there do not push out other groups.
    if (visible(ImplantAxisTranslation)) {
        const vek::Matrix<double> transform =
            getViewController().getToolOverlayScene()->getViewTransformProvider().getTransform(Point(0, 0, 0));
        const Vector z =
            vek::GetNormalized(transform * m_manipulator->getAxis(Manipulator::AxisImplantPlatformImplantZNegative));
        const Vector buccal = vek::GetNormalized(transform * m_manipulator->getAxis(Manipulator::AxisBuccal));
        const Vector occlusal = vek::GetNormalized(transform * m_manipulator->getAxis(Manipulator::AxisOcclusal));
        // When the screw axis nearly coincides with the buccal axis, both sets of arrows would
        // move the screw along almost the same line, and those along the axis stay. At 8 degrees
        // the cosine is 0.990 and the others are hidden; at 12 degrees it is 0.978 and they
        // remain.
        if (std::abs(vek::Dot(z, buccal)) > buccal_lingual_handles_visibility_threshold)
            hide({BuccoLingualTranslationCrossSection, BuccoLingualTranslationAxial});
        if (std::abs(vek::Dot(z, occlusal)) > occlusal_apical_handles_visibility_threshold)
            hide({OcclusoApicalTranslationCrossSection, OcclusoApicalTranslationPanoramic});
    }
    // Looking along the implant, the handles about its own axis replace the other rotations.
    if (visible(ImplantAxisRotation))
        hide({AxialRotation, CrossSectionRotation, PanoramicRotation});
}

void SelectedImplantEditingTool::setHoveredHandleHighlighted(bool highlighted)
{
    if (m_hoveredHandle)
        m_hoveredHandle->setHighlighted(highlighted);
}

Handle* SelectedImplantEditingTool::pickHandle(const QPoint& position) const
{
    // The scene can return no item or one that does not belong to this tool; both end as null,
    // since m_handleGroups knows just the handles added here.
    auto* handle = qobject_cast<Handle*>(getViewController().getToolOverlayScene()->pick(QPointF(position)));
    return m_handleGroups.count(handle) != 0 ? handle : nullptr;
}

// May be called with no drag in progress; it then does no more than refresh the handles if asked.
void SelectedImplantEditingTool::endDrag(bool updateVisibility)
{
    // Cleared before the deselection, so that visibility updates triggered by it apply the normal
    // view and screw checks.
    m_dragging = false;
    if (m_draggedHandle) {
        Handle* handle = m_draggedHandle;
        m_draggedHandle = nullptr;
        // Forgotten before the deselection, which may show the guide question and run a nested event loop.
        handle->setSelected(false);
    }
    if (updateVisibility)
        updateHandlesVisibility();
}

} // namespace ImplantHandles
