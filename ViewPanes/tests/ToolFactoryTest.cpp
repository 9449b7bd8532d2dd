/*
 * Checks how the two tool factories register, find and build tools. The tools made here carry a
 * name, so a test can tell which registered function built a tool by reading the name back with
 * nameOf. Keys are class name pointers, normally taken from the Qt meta objects, and a copied
 * string with the same text counts as another key. The object factory keeps separate registrations
 * for hovering and selection, and the tests change one mode to see that the other stays as it was.
 */
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/ObjectToolFactory.h"

#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Screw.h"
#include "ViewPanes/ViewController.h"
#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using ViewPanes::CreationToolFactory;
using ViewPanes::ObjectTool;
using ViewPanes::ObjectToolFactory;
using ViewPanes::ViewController;
using ViewPanes::ViewTool;

// The one-argument constructor is the one the template form of registerTool ends up calling, since
// that form is given no name; its fixed text marks such tools.
class NamedTool : public ViewTool
{
public:
    NamedTool(ViewController& controller, std::string name) : ViewTool(controller), name(std::move(name)) {}
    explicit NamedTool(ViewController& controller) : NamedTool(controller, "made by the template") {}
    std::string name;
};

class NamedObjectTool : public ObjectTool
{
public:
    // The default name lets the template form of registerTool build this tool from just an object
    // and a controller.
    NamedObjectTool(std::shared_ptr<Model::Dom::Object> object, ViewController& controller, std::string name = "")
        : ObjectTool(std::move(object), controller), name(std::move(name))
    {
    }
    std::string name;
};

// The cast gives null both for an empty pointer and for a tool of another class, so either case
// yields an empty name instead of a crash.
std::string nameOf(const std::unique_ptr<ViewTool>& tool)
{
    auto* named = dynamic_cast<NamedTool*>(tool.get());
    return named ? named->name : "";
}

// An empty result does not prove that no tool was made, because a NamedObjectTool may have an
// empty name. Tools from the template registration are therefore compared with nullptr instead.
std::string nameOf(const std::unique_ptr<ObjectTool>& tool)
{
    auto* named = dynamic_cast<NamedObjectTool*>(tool.get());
    return named ? named->name : "";
}

CreationToolFactory::FactoryFunction making(const std::string& name)
{
    // The name is captured by value, so the function can still be called after the argument string
    // is gone.
    return [name](ViewController& controller) { return std::make_unique<NamedTool>(controller, name); };
}

ObjectToolFactory::FactoryFunction makingFor(const std::string& name)
{
    return [name](std::shared_ptr<Model::Dom::Object> object, ViewController& controller) {
        return std::make_unique<NamedObjectTool>(object, controller, name);
    };
}

TEST(CreationToolFactoryTest, TheFirstRegistrationOfAnIdentifierStays)
{
    TestSupport::LogCapture4cplus capture;
    CreationToolFactory factory;
    ViewController controller;
    const char* id = Model::Dom::DistanceMeasurement2D::staticMetaObject.className();
    EXPECT_TRUE(factory.registerTool(id, making("first")));
    // The refused registration returns false and logs, and the later createTool still runs the
    // first function.
    EXPECT_FALSE(factory.registerTool(id, making("second")));
    EXPECT_TRUE(
        capture.contains("CreationToolFactory: trying to register factory function for already existing identifier!"));
    const auto tool = factory.createTool(id, controller);
    EXPECT_EQ("first", nameOf(tool));
    EXPECT_EQ(&controller, &tool->getViewController());
    EXPECT_TRUE(capture.contains("CreationToolFactory: creating creation tool for identifier: " + std::string(id)));
}

TEST(CreationToolFactoryTest, IdentifiersAreComparedByAddress)
{
    TestSupport::LogCapture4cplus capture;
    CreationToolFactory factory;
    ViewController controller;
    const char* id = Model::Dom::DistanceMeasurement3D::staticMetaObject.className();
    // Same characters in another buffer, hence another address. The string has to stay alive and
    // unchanged up to the last lookup, because its c_str() pointer is the key.
    const std::string copy = id;
    EXPECT_TRUE(factory.registerTool(copy.c_str(), making("copy")));
    EXPECT_EQ(nullptr, factory.createTool(id, controller));
    EXPECT_TRUE(capture.contains("CreationToolFactory: no factory function registered for identifier: " + copy));
    // The same text is accepted again under the meta object's pointer, and both entries then live
    // side by side. The extra parentheses keep the comma between the template arguments from
    // splitting the macro's argument.
    EXPECT_TRUE((factory.registerTool<NamedTool, Model::Dom::DistanceMeasurement3D>()));
    EXPECT_EQ("made by the template", nameOf(factory.createTool(id, controller)));
    EXPECT_EQ("copy", nameOf(factory.createTool(copy.c_str(), controller)));
}

class ObjectToolFactoryTest : public ::testing::Test
{
protected:
    ObjectToolFactory factory;
    ViewController controller;
    // Both objects are built around null data: the tests need only their class and their address.
    const std::shared_ptr<Model::Dom::Object> implant = std::make_shared<Model::Dom::Implant>(nullptr);
    const std::shared_ptr<Model::Dom::Object> fixation = std::make_shared<Model::Dom::FixationScrew>(nullptr);
    const char* implantClass = Model::Dom::Implant::staticMetaObject.className();
};

TEST_F(ObjectToolFactoryTest, ToolsAreFoundByExactClassAndMode)
{
    EXPECT_TRUE(factory.registerFactoryFunction(ObjectToolFactory::Hover, implantClass, makingFor("hover")));
    // This entry for Screw serves neither the implant nor the fixation screw below, since the
    // lookup matches the object's own class name and nothing else.
    EXPECT_TRUE(factory.registerFactoryFunction(ObjectToolFactory::Selection,
                                                Model::Dom::Screw::staticMetaObject.className(), makingFor("screw")));
    const auto tool = factory.createTool(implant, controller, ObjectToolFactory::Hover);
    EXPECT_EQ("hover", nameOf(tool));
    EXPECT_EQ(implant, tool->getObject());
    EXPECT_EQ(nullptr, factory.createTool(implant, controller, ObjectToolFactory::Selection))
        << "registered for hovering only, and an implant is no mere screw";
    EXPECT_EQ(nullptr, factory.createTool(fixation, controller, ObjectToolFactory::Selection));

    // The copy registers without a clash because its address is new, but createTool looks up the
    // pointer from the object's meta object and so still finds nothing for selection.
    const std::string copy = implantClass;
    EXPECT_TRUE(factory.registerFactoryFunction(ObjectToolFactory::Selection, copy.c_str(), makingFor("copy")));
    EXPECT_EQ(nullptr, factory.createTool(implant, controller, ObjectToolFactory::Selection));
}

TEST_F(ObjectToolFactoryTest, RegistrationsPerModeKeepTheFirstAndUnregisterOnlyTheirOwnMode)
{
    TestSupport::LogCapture4cplus capture;
    EXPECT_TRUE(factory.registerFactoryFunction(ObjectToolFactory::Selection, implantClass, makingFor("first")));
    EXPECT_FALSE(factory.registerFactoryFunction(ObjectToolFactory::Selection, implantClass, makingFor("second")));
    EXPECT_TRUE(
        capture.contains("ObjectToolFactory: trying to register factory function for already existing class name!"));
    EXPECT_EQ("first", nameOf(factory.createTool(implant, controller, ObjectToolFactory::Selection)));

    // Clearing makes sure that the next message found comes from the unregister call.
    capture.clear();
    // Only selection is registered for this class, so unregistering it for hovering logs an
    // unknown name and leaves the selection entry working.
    factory.unregisterFactoryFunction(ObjectToolFactory::Hover, implantClass);
    EXPECT_TRUE(capture.contains("ObjectToolFactory: trying to unregister factory function for unknown class name!"));
    EXPECT_EQ("first", nameOf(factory.createTool(implant, controller, ObjectToolFactory::Selection)));

    EXPECT_TRUE((factory.registerTool<NamedObjectTool, Model::Dom::Implant>(ObjectToolFactory::Hover)));
    EXPECT_NE(nullptr, factory.createTool(implant, controller, ObjectToolFactory::Hover));
    // Now both modes hold an entry for the same class name; removing one must not take the other
    // with it.
    factory.unregisterFactoryFunction(ObjectToolFactory::Selection, implantClass);
    EXPECT_TRUE(capture.contains("ObjectToolFactory: unregistered factory function for class name " +
                                 std::string(implantClass)));
    EXPECT_EQ(nullptr, factory.createTool(implant, controller, ObjectToolFactory::Selection));
    EXPECT_NE(nullptr, factory.createTool(implant, controller, ObjectToolFactory::Hover));
}

TEST_F(ObjectToolFactoryTest, TypedRegistrationHandsTheObjectAsItsClass)
{
    // Filled by the factory function, to show that it got the very object passed to createTool,
    // already converted from the base pointer to FixationScrew.
    std::shared_ptr<Model::Dom::FixationScrew> received;
    EXPECT_TRUE((factory.registerTool<NamedObjectTool, Model::Dom::FixationScrew>(
        ObjectToolFactory::Selection,
        [&received](std::shared_ptr<Model::Dom::FixationScrew> screw,
                    ViewController& controller) -> std::unique_ptr<ObjectTool> {
            received = screw;
            return std::make_unique<NamedObjectTool>(screw, controller, "typed");
        })));
    EXPECT_EQ("typed", nameOf(factory.createTool(fixation, controller, ObjectToolFactory::Selection)));
    EXPECT_EQ(fixation, received);
}

using ToolFactoryDeathTest = ObjectToolFactoryTest;

// Each statement runs in a child process that has to end with the given message. The fixture alias
// gives the suite a name ending in DeathTest, which GoogleTest runs ahead of the other suites.
TEST_F(ToolFactoryDeathTest, NullIdentifierAndNullObjectAreFatal)
{
    EXPECT_DEATH(
        {
            CreationToolFactory creation;
            creation.createTool(nullptr, controller);
        },
        "CreationToolFactory: cannot create object tool for null identifier!");
    EXPECT_DEATH(factory.createTool(nullptr, controller, ObjectToolFactory::Hover),
                 "ObjectToolFactory: cannot create object tool for null object!");
}

} // namespace
