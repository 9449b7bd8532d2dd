/*
 * Turns an added collision into a row of a side-panel group and takes the row out again when the
 * collision is removed. The label comes from the kinds and names of the two collided objects,
 * matched against templates in both orders, and its text is also the sort key. Button state flows
 * both ways: a row's button drives its collision and follows it, while the group's button is
 * recomputed from the rows and writes to them when clicked. Once the group has been destroyed, the
 * slots return without doing anything.
 */
#include "Clearance/SidePanelCollisionsController.h"

#include "Clearance/Collision.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SidePanelCollisionWidget.h"
#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "UiCommons/PlainTextAsHtml.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

#include <cstring>

namespace Clearance {

namespace {

const QString collisions_group_name = QStringLiteral("collisions_group");
const QString collisions_group_title = QObject::tr("Collisions");
const QString no_collisions_message = QObject::tr("no collisions are present");
const QString collisions_visibility_button_tooltip = QObject::tr("Show or hide collisions");
const QString default_collision_label = QObject::tr("Collision");
const QString label_template_implant_nerve = QObject::tr("%1 is too close to nerve");
const QString label_template_fixation_screw_nerve = QObject::tr("%1 is too close to nerve");
const QString label_template_implant_implant = QObject::tr("%1 is too close to %2");
const QString label_template_implant_fixation_screw = QObject::tr("%1 is too close to %2");
const QString label_template_fixation_screw_implant = QObject::tr("%1 is too close to %2");
const QString label_template_fixation_screw_fixation_screw = QObject::tr("%1 is too close to %2");
const QString label_template_restorative_space_implant_implant =
    QObject::tr("<b>Restorative space</b> are collided. Implant %1 and Implant %2");
const QString label_template_restorative_space_implant_fixation_screw =
    QObject::tr("<b>Restorative space</b> are collided. Implant %1 and Fixation Screw %2");
const QString label_template_restorative_space_fixation_screw_implant =
    QObject::tr("<b>Restorative space</b> are collided. Fixation Screw %1 and Implant %2");
const QString label_template_restorative_space_fixation_screw_fixation_screw =
    QObject::tr("<b>Restorative space</b> are collided. Fixation Screw %1 and Fixation Screw %2");

const QString collisions_title_icon = QStringLiteral("://Icons/SidePanel/Colission.svg");
const char* const collisions_controller_log_name = "SidePanelCollisionsController";

// Other also covers a null object, so a restorative space without a screw ends up with the default
// label instead of matching a template.
enum class CollidedKind
{
    Other,
    Implant,
    FixationScrew,
    Nerve,
    RestorativeSpace
};

// By the exact class: a class derived from the implant is not an implant here.
CollidedKind collidedKindOf(const QObject* object)
{
    if (!object)
        return CollidedKind::Other;
    // The names are compared as text, not by address, and include the namespace.
    const char* name = object->metaObject()->className();
    const auto is = [name](const QMetaObject& meta) { return std::strcmp(name, meta.className()) == 0; };
    if (is(Model::Dom::Implant::staticMetaObject))
        return CollidedKind::Implant;
    if (is(Model::Dom::FixationScrew::staticMetaObject))
        return CollidedKind::FixationScrew;
    if (is(Model::Dom::Nerve::staticMetaObject))
        return CollidedKind::Nerve;
    if (is(Model::Dom::RestorativeSpace::staticMetaObject))
        return CollidedKind::RestorativeSpace;
    return CollidedKind::Other;
}

struct CollisionLabel
{
    QString text;
    Qt::TextFormat format = Qt::PlainText;
};

// One pass over the template, so that a name holding "%1" or "%2" stays as it is.
QString fillTemplate(const QString& labelTemplate, const QString& first, const QString& second)
{
    // A nerve template has no place for a second name, so it takes the first alone: "Implant 1"
    // gives "Implant 1 is too close to nerve".
    if (labelTemplate.contains(QStringLiteral("%2")))
        return labelTemplate.arg(first, second);
    return labelTemplate.arg(first);
}

// The kinds are those of the screws of the two restorative spaces, in pair order. Null means that
// at least one of them is neither an implant nor a fixation screw.
const QString* restorativeSpaceTemplate(CollidedKind first, CollidedKind second)
{
    if (first == CollidedKind::Implant && second == CollidedKind::Implant)
        return &label_template_restorative_space_implant_implant;
    if (first == CollidedKind::Implant && second == CollidedKind::FixationScrew)
        return &label_template_restorative_space_implant_fixation_screw;
    if (first == CollidedKind::FixationScrew && second == CollidedKind::Implant)
        return &label_template_restorative_space_fixation_screw_implant;
    if (first == CollidedKind::FixationScrew && second == CollidedKind::FixationScrew)
        return &label_template_restorative_space_fixation_screw_fixation_screw;
    return nullptr;
}

// The label of the ordered pair (a, b); false when no rule covers it. Only the restorative-space texts are rich
// text, and the names put into them show as they are, white space included.
bool generateCollisionLabel(CollisionLabel& label, const std::shared_ptr<Model::Dom::Object>& a,
                            const std::shared_ptr<Model::Dom::Object>& b)
{
    const CollidedKind first = collidedKindOf(a.get());
    const CollidedKind second = collidedKindOf(b.get());
    const QString* plainTemplate = nullptr;
    // An implant and a fixation screw match in either order, so the pair's own order decides whose
    // name comes first. A nerve matches only in second place: (nerve, implant) gives false here,
    // and onCollisionAdded then asks again with (implant, nerve).
    if (first == CollidedKind::Implant) {
        if (second == CollidedKind::Nerve)
            plainTemplate = &label_template_implant_nerve;
        else if (second == CollidedKind::Implant)
            plainTemplate = &label_template_implant_implant;
        else if (second == CollidedKind::FixationScrew)
            plainTemplate = &label_template_implant_fixation_screw;
    } else if (first == CollidedKind::FixationScrew) {
        if (second == CollidedKind::Nerve)
            plainTemplate = &label_template_fixation_screw_nerve;
        else if (second == CollidedKind::Implant)
            plainTemplate = &label_template_fixation_screw_implant;
        else if (second == CollidedKind::FixationScrew)
            plainTemplate = &label_template_fixation_screw_fixation_screw;
    }
    if (plainTemplate) {
        label.text = fillTemplate(*plainTemplate, a->getName(), b->getName());
        label.format = Qt::PlainText;
        return true;
    }

    if (first != CollidedKind::RestorativeSpace || second != CollidedKind::RestorativeSpace)
        return false;
    // The static casts rely on the check above, which lets through only objects whose class is
    // exactly RestorativeSpace.
    const std::shared_ptr<Model::Dom::Screw> firstScrew =
        std::static_pointer_cast<Model::Dom::RestorativeSpace>(a)->getScrew();
    const std::shared_ptr<Model::Dom::Screw> secondScrew =
        std::static_pointer_cast<Model::Dom::RestorativeSpace>(b)->getScrew();
    const QString* richTemplate =
        restorativeSpaceTemplate(collidedKindOf(firstScrew.get()), collidedKindOf(secondScrew.get()));
    // Must come before the names are read: a null screw has the kind Other, which has no template,
    // so past this point both screws are non-null.
    if (!richTemplate)
        return false;
    label.text = fillTemplate(*richTemplate, UiCommons::plainTextAsHtml(firstScrew->getName()),
                              UiCommons::plainTextAsHtml(secondScrew->getName()));
    label.format = Qt::RichText;
    return true;
}

// The group may hold nothing but collision rows. Any other widget is a fatal error here, which is
// why callers use the result without a null check.
SidePanelCollisionWidget* collisionRow(QWidget* widget)
{
    auto* row = qobject_cast<SidePanelCollisionWidget*>(widget);
    if (!row)
        LOGGER_FATAL_ABORT(collisions_controller_log_name, "wrong item in collisions group!");
    return row;
}

// Plain code-unit order; a new row goes after the rows of an equal name.
bool isCollisionWidgetsLess(QWidget* first, QWidget* second)
{
    // Digits compare as characters, so "Implant 10 is too close to nerve" comes before "Implant 2
    // is too close to nerve". A rich label is compared with its markup, so one starting with "<b>"
    // comes before one starting with "Implant".
    return collisionRow(first)->getName() < collisionRow(second)->getName();
}

std::shared_ptr<Model::Dom::Object> collidedObjectOf(const std::weak_ptr<SafetyZone>& zone)
{
    // The returned pointer shares ownership, so the object stays alive while its label is built.
    return Core::getShared(Core::getShared(zone)->getObject());
}

} // namespace

// A null panel is accepted: the group is then made but not inserted, and the destructor still
// deletes it.
SidePanelCollisionsController::SidePanelCollisionsController(ShellUi::SidePanelWidget* sidePanel)
    : m_group(new ShellUi::SidePanelGroupWidget(sidePanel)), m_sidePanel(sidePanel)
{
    m_group->setObjectName(collisions_group_name);
    m_group->setTitle(collisions_group_title);
    m_group->setNoItemsMessage(no_collisions_message);
    m_group->getVisibilityButton()->setToolTip(collisions_visibility_button_tooltip);
    // clicked, not toggled: only the user's click reaches the rows.
    connect(m_group->getVisibilityButton(), &QToolButton::clicked, this,
            &SidePanelCollisionsController::setCollisionsGroupVisibility);
    m_group->show();
    if (m_sidePanel)
        m_sidePanel->insertGroup(m_group, 0, 0);
}

SidePanelCollisionsController::~SidePanelCollisionsController()
{
    // The group leaves the panel before it is deleted. If it has already been destroyed along with
    // the panel, the guarded pointer is null and the delete below does nothing.
    if (m_sidePanel && m_group)
        m_sidePanel->removeGroup(m_group);
    delete m_group.data();
}

void SidePanelCollisionsController::onCollisionAdded(std::shared_ptr<Collision> collision)
{
    if (!m_group)
        return;
    const Collision::Zones& zones = collision->getCollidedZones();
    const std::shared_ptr<Model::Dom::Object> first = collidedObjectOf(zones.first);
    const std::shared_ptr<Model::Dom::Object> second = collidedObjectOf(zones.second);

    CollisionLabel label;
    // The swapped pair is tried only when the pair as it stands has no label. A failed try leaves
    // the label untouched, so the default text keeps the plain format.
    if (!generateCollisionLabel(label, first, second) && !generateCollisionLabel(label, second, first))
        label.text = default_collision_label;

    auto* row = new SidePanelCollisionWidget(collision, label.text, m_group, label.format);
    QToolButton* button = row->getVisibilityButton();
    // These three connections form a loop that stops by itself. Unchecking the button hides the
    // collision, whose visibilityChanged(false) calls setChecked(false) on a button that is
    // already unchecked, and that emits nothing. The group's button is updated from the row's new
    // state, since toggled is emitted after the state has changed.
    connect(button, &QToolButton::toggled, this, &SidePanelCollisionsController::updateCollisionsGroupVisibility);
    connect(button, &QToolButton::toggled, collision.get(), &Collision::setVisible);
    connect(collision.get(), &Collision::visibilityChanged, button, &QToolButton::setChecked);
    // The row is the context object of both lambdas, so these connections end when the row is
    // destroyed.
    connect(row, &SidePanelCollisionWidget::mouseEnter, row, [collision] { collision->setHovered(true); });
    connect(row, &SidePanelCollisionWidget::mouseLeave, row, [collision] { collision->setHovered(false); });
    connect(row, &SidePanelCollisionWidget::mousePressed, collision.get(), &Collision::setSelected);

    m_group->addItem(row, isCollisionWidgetsLess, {}, {});

    // Repeated for each added row, though it matters for the first one: onCollisionRemoved
    // disables the button and clears the highlight and the icon when the group becomes empty.
    QToolButton* groupButton = m_group->getVisibilityButton();
    groupButton->setEnabled(true);
    groupButton->setChecked(true);
    m_group->setHighlighted(true);
    m_group->getTitleButton()->setIcon(QIcon(collisions_title_icon));
}

void SidePanelCollisionsController::onCollisionRemoved(std::shared_ptr<Collision> collision)
{
    if (!m_group)
        return;
    for (QWidget* item : m_group->getItems()) {
        const std::shared_ptr<Collision> held = collisionRow(item)->getCollision().lock();
        // Rows are matched by the collision's identity, not by label, since two collisions may
        // have the same text. The loop ends at the match, so it does not go on over items that the
        // removal has changed.
        if (held == collision) {
            m_group->removeItem(item);
            // Removing a row can change the group's state: with two checked rows and one
            // unchecked, taking out the unchecked one makes the group's button checked.
            updateCollisionsGroupVisibility();
            break;
        }
    }
    if (m_group->getItems().isEmpty()) {
        m_group->setHighlighted(false);
        m_group->getTitleButton()->setIcon(QIcon());
        QToolButton* groupButton = m_group->getVisibilityButton();
        groupButton->setEnabled(false);
        // Has to come after the update above, which checks the button when no rows are left.
        groupButton->setChecked(false);
    }
}

void SidePanelCollisionsController::setCollisionsGroupVisibility(bool visible)
{
    if (!m_group)
        return;
    // Each row that changes calls updateCollisionsGroupVisibility, so the group's button can flip
    // during the loop. Showing three hidden rows leaves it unchecked after the first and second
    // and checked after the third. The loop is unaffected, because it uses its own copy of the
    // wanted state.
    for (QWidget* item : m_group->getItems())
        collisionRow(item)->getVisibilityButton()->setChecked(visible);
}

void SidePanelCollisionsController::updateCollisionsGroupVisibility()
{
    if (!m_group)
        return;
    bool allChecked = true;
    for (QWidget* item : m_group->getItems())
        allChecked = allChecked && collisionRow(item)->getVisibilityButton()->isChecked();
    // Emits toggled at most, not clicked, so the computed state is not written back to the rows.
    m_group->getVisibilityButton()->setChecked(allChecked);
}

} // namespace Clearance
