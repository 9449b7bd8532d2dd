/*
 * Exercises the manager that turns document objects into overlay items, mostly through one fixture
 * that logs the signals for items entering and leaving the scene. A test registers a factory under
 * a class name, puts objects into the document or calls the manager's slots directly, then reads
 * the outcome from findPresenter, the log and the cache attached to the object. Registration comes
 * before the object arrives, because an object is matched with a factory when it is added or
 * reloaded. Plain rectangles serve where only the bookkeeping matters, real contour presenters
 * where slice sets and background tasks come into play.
 */
#include "ViewPanes/Overlay/OverlayPresenterManager.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/Surface.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/ContoursCache.h"
#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/tests/TestOverlayItems.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/TestVolumes.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Model::Dom::Object;
using ViewPanes::Overlay::ContourPresenter;
using ViewPanes::Overlay::ContoursCache;
using ViewPanes::Overlay::ObjectOverlayItem;
using ViewPanes::Overlay::OverlayItem;
using ViewPanes::Overlay::OverlayPresenterManager;

// The name under which a contour cache hangs on its object. Unlike the manager's own attachment
// key it contains no address, so two managers looking at one object meet the same cache.
const QString kContoursCacheKey = QStringLiteral("ViewPanes::Overlay::ContoursCache");

// Presents any object as a small rectangle and counts what it made.
OverlayPresenterManager::PresenterFactory rectangles(int& made)
{
    // The counter is held by reference, so it must be alive whenever the manager calls the
    // factory.
    return [&made](std::shared_ptr<Object> object) -> ObjectOverlayItem* {
        ++made;
        return new ViewPanesTests::TestObjectItem(object, 0.0, QRectF(0, 0, 1, 1));
    };
}

OverlayPresenterManager::PresenterFactory contours()
{
    // The cast is unchecked, so this factory may be registered only for classes derived from
    // Surface; the tests use it for Bone.
    return [](std::shared_ptr<Object> object) -> ObjectOverlayItem* {
        return new ContourPresenter(std::static_pointer_cast<Model::Dom::Surface>(object), ContourPresenter::SolidFill,
                                    1.0, ContourPresenter::NoClipping);
    };
}

// Yields the class name with its namespaces from Qt's meta object. A class without its own
// Q_OBJECT would inherit the meta object of its base and give the base's name.
template <class T> const char* classOf()
{
    return T::staticMetaObject.className();
}

class ManagerFixture : public ::testing::Test
{
protected:
    ManagerFixture()
    {
        // Without a receiver object these connections last until the manager is destroyed, and the
        // lambdas run inside the emitting call, so the log keeps the order of the signals.
        QObject::connect(&manager, &OverlayPresenterManager::itemAdded,
                         [this](ObjectOverlayItem* item) { log << "added " + item->getObject()->getName(); });
        QObject::connect(&manager, &OverlayPresenterManager::itemRemoved,
                         [this](ObjectOverlayItem* item) { log << "removed " + item->getObject()->getName(); });
    }

    // The caller has to keep the returned pointer: handing the set to a manager does not keep it
    // alive.
    std::shared_ptr<VekComponents::SliceSet> axialSet()
    {
        return VekComponents::SliceSetFactory::createAxial(TestSupport::GradientSphereBlock::create(),
                                                           vek::Point<double, 3>(0, 0, 0), 0.0, false);
    }

    // Members are built from top to bottom and destroyed in reverse, so the environment and the
    // task manager are there before the manager and outlive it.
    ViewPanesTests::ViewsEnvironment env;
    TestSupport::PublishedTaskManager tasks{2};
    TestViews::DocumentBuilder builder;
    // Before the manager: its destructor still signals.
    QStringList log;
    OverlayPresenterManager manager;
};

TEST_F(ManagerFixture, FactoriesAreKeyedByExactClassAndTheLastRegistrationWins)
{
    // Two counters tell which of the competing factories ran.
    int first = 0, second = 0;
    manager.registerPresenterFactory(classOf<Model::Dom::Bone>(), rectangles(first), true);
    manager.registerPresenterFactory(classOf<Model::Dom::Bone>(), rectangles(second), false);
    // Screw and Surface are base classes of the implant and the bone. A lookup that climbed to
    // base classes would find these two entries and give the implant an item.
    manager.registerPresenterFactory(classOf<Model::Dom::Screw>(), rectangles(first), true);
    manager.registerPresenterFactory(classOf<Model::Dom::Surface>(), rectangles(first), true);
    const auto bone = builder.cube("bone", 2.0);
    const auto implant = builder.implantFamily("implant", {0, 0, 0}).implant;
    // createPresenter leaves the item to its caller, hence the unique_ptr. The count stays 0 for
    // the first factory and becomes 1 for the second, which replaced it.
    std::unique_ptr<ObjectOverlayItem> made(manager.createPresenter(bone));
    EXPECT_NE(nullptr, made);
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
    EXPECT_EQ(nullptr, manager.createPresenter(implant)) << "an implant is a screw, but not a mere one";

    // False after true took the class out of the synchronous set: the cache of a bone computes in the background.
    ContoursCache* cache = manager.getContoursCache(bone);
    ASSERT_NE(nullptr, cache);
    EXPECT_FALSE(cache->isSynchronous());
    // Asking again returns the same cache instead of a fresh one.
    EXPECT_EQ(cache, manager.getContoursCache(bone));
    // The curve gets null rather than an empty cache, so callers have to check the result.
    EXPECT_EQ(nullptr, manager.getContoursCache(builder.panoramicCurve("curve", {{0, 0, 0}, {1, 0, 0}})));
}

TEST_F(ManagerFixture, AttachmentKeyNamesTheManagerInSixteenLowerCaseHexDigits)
{
    // The first 16 is the field width and the second the number base, so an address 0x7f00aa10 is
    // padded to 0x000000007f00aa10. Using the address keeps the keys of two living managers apart.
    const QString expected = QStringLiteral("OverlayPresenterManager=0x%1")
                                 .arg(quint64(reinterpret_cast<std::uintptr_t>(&manager)), 16, 16, QLatin1Char('0'));
    EXPECT_EQ(expected, manager.getAttachmentKey());
    // Checks the expected text itself, so that the comparison above also proves the digits to be
    // lower case and padded.
    EXPECT_TRUE(QRegularExpression("^OverlayPresenterManager=0x[0-9a-f]{16}$").match(expected).hasMatch());
    EXPECT_EQ(QColor(239, 125, 0, 255), manager.getHoverGroup()->getColor());
    EXPECT_EQ(3, manager.getHoverGroup()->getWidth());
    EXPECT_EQ(2, manager.getSelectionGroup()->getWidth());
}

TEST_F(ManagerFixture, HiddenObjectsGetAPresenterThatEntersTheSceneWhenShown)
{
    int made = 0;
    manager.registerPresenterFactory(classOf<Model::Dom::Bone>(), rectangles(made), false);
    const auto bone = builder.cube("bone", 2.0);
    // Hidden before it is added, so that making the presenter and entering the scene can be told
    // apart.
    bone->setVisible(false);
    TestViews::DocumentBuilder::add(env.document, {bone});
    ASSERT_NE(nullptr, manager.findPresenter(bone));
    // The presenter exists and the log is still empty: itemAdded reports entry into the scene, not
    // creation.
    EXPECT_TRUE(log.isEmpty());
    bone->setVisible(true);
    bone->setVisible(false);
    EXPECT_EQ(QStringList({"added bone", "removed bone"}), log);

    // The bone was already handled when it was added to the document, so this repeated call must
    // not reach the factory again.
    manager.onObjectAdded(bone);
    EXPECT_EQ(1, made) << "one presenter per object and manager";
    log.clear();
    env.document.getIndex().remove(bone);
    // The bone is hidden and had already been reported as removed, yet leaving the document
    // signals once more. Listeners have to accept itemRemoved for an item that is not in the
    // scene.
    EXPECT_EQ(QStringList({"removed bone"}), log);
    EXPECT_EQ(nullptr, manager.findPresenter(bone));
    // A connection left on the bone would now log "added bone".
    bone->setVisible(true);
    EXPECT_EQ(QStringList({"removed bone"}), log) << "a removed object is no longer followed";
}

TEST_F(ManagerFixture, HoverHighlightsOnlyFilteredObjectsWithPresenters)
{
    int made = 0;
    manager.registerPresenterFactory(classOf<Model::Dom::Bone>(), rectangles(made), false);
    manager.registerPresenterFactory(classOf<Model::Dom::Nerve>(), rectangles(made), false);
    const auto bone = builder.cube("bone", 2.0);
    const auto nerve = builder.cylinder("nerve", 1.0, 5.0);
    const auto unpresented = builder.implantFamily("implant", {0, 0, 0}).implant;
    // Three cases: the bone has a presenter but is not highlightable, the implant is highlightable
    // but has no factory, and only the nerve has both.
    env.filter->setHighlightable(nerve, true);
    env.filter->setHighlightable(unpresented, true);
    TestViews::DocumentBuilder::add(env.document, {bone, nerve, unpresented});

    env.hovering->select(bone);
    EXPECT_TRUE(manager.findPresenter(bone)->getHighlightGroups().empty()) << "filtered out";
    // There is no item to highlight here; the hover must pass without effect.
    env.hovering->select(unpresented);
    env.hovering->select(nerve);
    ObjectOverlayItem* nervePresenter = manager.findPresenter(nerve);
    // Exactly one group, as the hovers before this one left nothing behind on the nerve.
    ASSERT_EQ(1u, nervePresenter->getHighlightGroups().size());
    EXPECT_EQ(manager.getHoverGroup(), nervePresenter->getHighlightGroups()[0]);
    env.hovering->deselectAll();
    EXPECT_TRUE(nervePresenter->getHighlightGroups().empty());

    // The slot is called directly. The hover left the bone without groups, so index 0 can only be
    // the selection group, and at() throws if even that is missing.
    manager.onObjectSelected(bone);
    EXPECT_EQ(manager.getSelectionGroup(), manager.findPresenter(bone)->getHighlightGroups().at(0))
        << "selection ignores the filter";
    manager.onObjectDeselected(bone);
    EXPECT_TRUE(manager.findPresenter(bone)->getHighlightGroups().empty());
}

TEST_F(ManagerFixture, EveryManagersPresenterIsFoundButNeverTheContourCache)
{
    const auto set = axialSet();
    OverlayPresenterManager other;
    for (OverlayPresenterManager* m : {&manager, &other}) {
        m->registerPresenterFactory(classOf<Model::Dom::Bone>(), contours(), false);
        // Both managers get the same slices, and with them reason to use one contour cache on the
        // bone.
        m->setSliceSet(set);
    }
    const auto bone = builder.cube("bone", 2.0, vek::Matrix<double>::Translate(10, 10, 5));
    TestViews::DocumentBuilder::add(env.document, {bone});
    // Without an attached cache the count below would not show that findPresenters passes over it.
    ASSERT_NE(nullptr, bone->getAttachedObject(kContoursCacheKey));
    const std::vector<ObjectOverlayItem*> presenters = OverlayPresenterManager::findPresenters(bone);
    // The bone carries at least three attachments, two presenters and one cache; only the
    // presenters count.
    ASSERT_EQ(2u, presenters.size());
    // Either order is accepted, as the attachments have no promised sequence.
    EXPECT_TRUE((presenters[0] == manager.findPresenter(bone) && presenters[1] == other.findPresenter(bone)) ||
                (presenters[1] == manager.findPresenter(bone) && presenters[0] == other.findPresenter(bone)));
}

TEST_F(ManagerFixture, ContourCachesNeedALiveSliceSetAndAreSharedByTheViews)
{
    // The shift puts the middle of the cube at z = 5, the height of slice 10 used further down.
    const auto bone = builder.cube("bone", 2.0, vek::Matrix<double>::Translate(10, 10, 5));
    manager.registerPresenterFactory(classOf<Model::Dom::Bone>(), contours(), false);
    {
        // The only owner of this set ends with the block, which leaves the manager with a slice
        // set that no longer exists.
        auto expired = axialSet();
        manager.setSliceSet(expired);
    }
    manager.onObjectAdded(bone);
    EXPECT_EQ(nullptr, bone->getAttachedObject(kContoursCacheKey)) << "no live slice set";
    // An object gets one presenter per manager, so this one, made without a cache, has to go
    // before the bone is added to the document; otherwise the manager would not make another.
    manager.removePresenter(bone);

    const auto set = axialSet();
    OverlayPresenterManager other;
    // The managers ask for opposite modes. The fixture's manager gets to the bone first, so its
    // background mode holds for both.
    other.registerPresenterFactory(classOf<Model::Dom::Bone>(), contours(), true);
    manager.setSliceSet(set);
    other.setSliceSet(set);
    // Forgets earlier calls, so that the count below covers only what adding the bone queues.
    tasks.clearCalls();
    TestViews::DocumentBuilder::add(env.document, {bone});
    auto* cache = bone->getAttachedObject<ContoursCache>(kContoursCacheKey);
    ASSERT_NE(nullptr, cache);
    EXPECT_FALSE(cache->isSynchronous()) << "the first manager to make the cache decides its mode";
    // Two managers present the bone, but the number of tasks equals the slice count and not twice
    // that, because they share the cache.
    EXPECT_EQ(std::size_t(set->getCount()), tasks.calls(Core::TaskManager::Call::Add).size())
        << "one background task per slice, queued at once";
    EXPECT_TRUE(env.slicer->findCachedSubtree(bone->getGeometrySources()));

    // Started only now, after the queued calls have been counted.
    tasks->start();
    // The cast holds because contours() is the factory registered for Bone.
    auto* presenter = static_cast<ContourPresenter*>(manager.findPresenter(bone));
    presenter->setSliceFrames(set->getFrames(10)); // z = 5, through the cube's middle
    EXPECT_TRUE(presenter->isItemDrawable());

    // The test still owns the bone, so the attached cache and the slicer's subtree must go because
    // of the removal, not because the object dies.
    env.document.getIndex().remove(bone);
    EXPECT_EQ(nullptr, bone->getAttachedObject(kContoursCacheKey));
    EXPECT_FALSE(env.slicer->findCachedSubtree(bone->getGeometrySources()));
}

TEST_F(ManagerFixture, ReloadMakesPresentersOfTheObjectsAlreadyThereAndDestructionTakesThemAway)
{
    const auto bone = builder.cube("bone", 2.0);
    // The fixture's manager has no factory for bones, so nothing presents the bone yet.
    TestViews::DocumentBuilder::add(env.document, {bone});
    int made = 0;
    {
        OverlayPresenterManager late;
        late.registerPresenterFactory(classOf<Model::Dom::Bone>(), rectangles(made), false);
        // Registering a factory does not look through the document; that takes reloadItems.
        EXPECT_EQ(nullptr, late.findPresenter(bone));
        late.reloadItems();
        EXPECT_NE(nullptr, late.findPresenter(bone));
        late.reloadItems();
        EXPECT_EQ(2, made) << "a reload makes every presenter again";
        // The factory ran twice but one presenter is left: the second reload dropped the one from
        // the first.
        EXPECT_EQ(1u, OverlayPresenterManager::findPresenters(bone).size());
    }
    EXPECT_TRUE(OverlayPresenterManager::findPresenters(bone).empty());
}

TEST_F(ManagerFixture, DrawableGroupsJoinTheImplantFamily)
{
    int made = 0;
    for (const char* name : {classOf<Model::Dom::Implant>(), classOf<Model::Dom::Abutment>(),
                             classOf<Model::Dom::RestorativeSpace>(), classOf<Model::Dom::FixationScrew>()})
        manager.registerPresenterFactory(name, rectangles(made), true);
    // The two families share no objects, so a group that mixed them would show up in the
    // comparisons below.
    const TestViews::ImplantFamily family = builder.implantFamily("implant", {0, 0, 0});
    const TestViews::FixationFamily fixation = builder.fixationFamily("fixation", {20, 0, 0});
    TestViews::DocumentBuilder::add(env.document, {family.implant, family.abutment, family.restorativeSpace,
                                                   fixation.fixationScrew, fixation.restorativeSpace});
    const auto p = [this](const std::shared_ptr<Object>& object) -> OverlayItem* {
        return manager.findPresenter(object);
    };
    using Group = std::vector<OverlayItem*>;
    // A group lists the relatives and leaves out the item asked about. The comparison includes the
    // order: for an abutment first the implant, then the restorative space.
    EXPECT_EQ((Group{p(family.implant), p(family.restorativeSpace)}),
              manager.getDrawableAbutmentGroup(*p(family.abutment)));
    EXPECT_EQ((Group{p(family.abutment), p(family.restorativeSpace)}),
              manager.getDrawableImplantGroup(*p(family.implant)));
    EXPECT_EQ((Group{p(family.implant), p(family.abutment)}),
              manager.getDrawableRestorativeSpaceGroup(*p(family.restorativeSpace)));
    EXPECT_EQ((Group{p(fixation.restorativeSpace)}), manager.getDrawableFixationScrewGroup(*p(fixation.fixationScrew)));
    // One method serves both families: the restorative space of an implant yields two items, that
    // of a fixation screw yields one.
    EXPECT_EQ((Group{p(fixation.fixationScrew)}),
              manager.getDrawableRestorativeSpaceGroup(*p(fixation.restorativeSpace)));
    // Items of another kind, and relations without presenters here, contribute nothing.
    EXPECT_TRUE(manager.getDrawableImplantGroup(*p(family.abutment)).empty());
    // A plain item has no object behind it and so no family to look up.
    ViewPanesTests::TestItem plain(0.0);
    EXPECT_TRUE(manager.getDrawableImplantGroup(plain).empty());
    // Only the presenter goes, while the abutment itself stays in the family; the implant's group
    // shrinks from two items to one.
    manager.removePresenter(family.abutment);
    EXPECT_EQ((Group{p(family.restorativeSpace)}), manager.getDrawableImplantGroup(*p(family.implant)));
}

using ManagerDeathTest = ManagerFixture;

// A suite whose name ends in DeathTest is run by googletest ahead of the others.
TEST_F(ManagerDeathTest, NullObjectsAreFatal)
{
    // The call runs in a child process and its error output is matched against the text, so the
    // fixture here stays usable for the second check.
    EXPECT_DEATH(manager.findPresenter(nullptr), "OverlayPresenterManager: cannot find presenter for null object!");
    EXPECT_DEATH(OverlayPresenterManager::findPresenters(nullptr),
                 "OverlayPresenterManager: cannot find presenters for null object!");
}

} // namespace
