/*
 * Pins down how CommandFactory keeps creator functions per command kind and item class, and which
 * one it picks when a command is asked for. The helpers build creators that stamp a mark or a text
 * on what they make, so a test can read back which registration answered. Each test builds its own
 * factory, so no registration carries over to another test. Where a refusal matters, the captured
 * log is checked next to the returned value.
 */
#include "Actions/CommandFactory.h"
#include "Actions/Commands/DeleteCommand.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Screw.h"
#include "testsupport/LogCapture4cplus.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Actions::CommandFactory;
using Actions::Commands::Command;
using Actions::Commands::DeleteCommand;

// A command kind that tells which registration made it.
class MarkedCommand : public Command
{
public:
    MarkedCommand(std::string mark, Command* parent) : Command(parent), m_mark(std::move(mark)) {}
    const std::string& mark() const { return m_mark; }

private:
    std::string m_mark;
};

// A second kind that no test registers, used to show that an entry for one kind does not answer
// for another.
class OtherCommand : public Command
{
public:
    using Command::Command;
};

CommandFactory::FactoryImpl<MarkedCommand>::Function making(const std::string& mark)
{
    // The mark is captured by value because the creator runs later, when the string passed in may
    // be gone. The item is ignored, but the parent must be handed on so that it can own the
    // command.
    return [mark](std::shared_ptr<Model::Item>, Command* parent) { return new MarkedCommand(mark, parent); };
}

std::string kind()
{
    // Asking the factory for its own spelling of the kind keeps the expected log lines in step
    // with what it writes.
    return CommandFactory::commandKind<MarkedCommand>().toStdString();
}

std::string created(const MarkedCommand* command)
{
    // Takes ownership, so the command is freed on return, after its mark has been copied out. Pass
    // only commands made without a parent: a parent deletes its children too, and the command
    // would be freed twice.
    std::unique_ptr<const MarkedCommand> owned(command);
    return owned ? owned->mark() : "null";
}

CommandFactory::FactoryImpl<DeleteCommand>::Function deleting(const QString& mark)
{
    return [mark](std::shared_ptr<Model::Item> item, Command* parent) {
        auto* command = new DeleteCommand(std::move(item), parent);
        // Set after construction, so it replaces any text the constructor gave; the test tells the
        // two registrations apart by it.
        command->setText(mark);
        return command;
    };
}

TEST(CommandFactory, RegistrationsAreKeptReplacedOrRefused)
{
    CommandFactory factory;
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    TestSupport::LogCapture4cplus log;
    const std::string registering = "CommandFactory: registering command \"N7Actions8Commands13DeleteCommandE\" for "
                                    "objects \"Model::Dom::Implant\"";

    EXPECT_TRUE((factory.registerCommand<DeleteCommand, Model::Dom::Implant>(deleting("first"))));
    // A second registration for the same pair is accepted and logged like the first, hence two
    // equal lines, and its creator takes the place of the earlier one.
    EXPECT_TRUE((factory.registerCommand<DeleteCommand, Model::Dom::Implant>(deleting("second"))));
    EXPECT_EQ(log.find(registering).size(), 2u);
    std::unique_ptr<DeleteCommand> made(factory.createCommand<DeleteCommand>(implant, nullptr, true));
    EXPECT_EQ(made->text(), QStringLiteral("second")) << "the last registration wins";

    log.clear();
    // An empty function is refused with false and one log line, and leaves no entry behind, which
    // the lookups below confirm.
    EXPECT_FALSE((factory.registerCommand<MarkedCommand, Model::Dom::Nerve>({})));
    EXPECT_THAT(log.messages(),
                testing::ElementsAre("CommandFactory: cannot register command \"" + kind() + "\" without function!"));
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    EXPECT_FALSE((factory.isRegistered<MarkedCommand, Model::Dom::Nerve>(nerve)));
    EXPECT_EQ(created(factory.createCommand<MarkedCommand>(nerve, nullptr, false)), "null");
}

TEST(CommandFactory, LooksUpTheItemsOwnClassThenTheDeclaredClass)
{
    CommandFactory factory;
    ASSERT_TRUE((factory.registerCommand<MarkedCommand, Model::Dom::Screw>(making("screw"))));
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);

    struct Case
    {
        const char* what;
        bool registerImplant;
        bool declaredClassOnly;
        std::string expected;
    };
    // The order of the rows matters because the factory is shared by all of them: the first needs
    // Implant to be unregistered still, and the entry added by the second stays. In the third both
    // entries exist, yet "screw" answers because only the declared class is looked up.
    const std::vector<Case> cases = {
        {"own class has no entry: the declared class serves", false, false, "screw"},
        {"own class first", true, false, "implant"},
        {"declared class only", true, true, "screw"},
    };
    for (const Case& c : cases) {
        if (c.registerImplant)
            factory.registerCommand<MarkedCommand, Model::Dom::Implant>(making("implant"));
        EXPECT_EQ(created(factory.createCommand<MarkedCommand, Model::Dom::Screw>(implant, nullptr, c.declaredClassOnly,
                                                                                  true)),
                  c.expected)
            << c.what;
    }

    auto parent = std::make_unique<Command>();
    // Not passed to created(), since the parent already owns the child and frees it.
    MarkedCommand* child = factory.createCommand<MarkedCommand, Model::Dom::Screw>(implant, parent.get(), false, true);
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->child(0), child) << "the parent owns the new command";

    // Nerve has no entry; the answer comes from the Implant entry added in the loop.
    EXPECT_TRUE((factory.isRegistered<MarkedCommand, Model::Dom::Nerve>(implant))) << "by the item's own class";
    EXPECT_FALSE((factory.isRegistered<OtherCommand, Model::Dom::Screw>(implant))) << "kinds are separate";
}

TEST(CommandFactory, AMissingEntryIsSilentUnlessRequired)
{
    CommandFactory factory;
    // Implant can be passed as a Screw, yet this entry is not found below: a base class counts
    // only when the caller names it as the declared class.
    factory.registerCommand<MarkedCommand, Model::Dom::Screw>(making("screw"));
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    TestSupport::LogCapture4cplus log;

    EXPECT_EQ(created(factory.createCommand<MarkedCommand>(implant, nullptr, false)), "null");
    EXPECT_TRUE(log.messages().empty());

    // The process ends here instead of returning null, so the call runs in a child process and the
    // message is matched against its error output.
    EXPECT_DEATH(factory.createCommand<MarkedCommand>(implant, nullptr, true),
                 "CommandFactory: cannot find factory for command \"" + kind() +
                     "\" and object \"Model::Dom::Implant\"");
}

TEST(CommandFactory, ANullItemIsRefusedWhileTheRegistrationTestUsesTheDeclaredClass)
{
    CommandFactory factory;
    factory.registerCommand<MarkedCommand, Model::Dom::Screw>(making("screw"));
    TestSupport::LogCapture4cplus log;

    EXPECT_TRUE((factory.isRegistered<MarkedCommand, Model::Dom::Screw>(nullptr)));
    // Even with the required flag set, a null item gives null and a log line, not the process end
    // that a missing entry causes.
    EXPECT_EQ(created(factory.createCommand<MarkedCommand, Model::Dom::Screw>(nullptr, nullptr, false, true)), "null");
    EXPECT_THAT(log.messages(),
                testing::ElementsAre("CommandFactory: cannot create command \"" + kind() + "\" for null object!"));
}

TEST(CommandFactory, TheClassNameIsComparedByAddressNotByText)
{
    CommandFactory factory;
    factory.registerCommand<MarkedCommand, Model::Dom::Implant>(making("implant"));
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    // Copying into a string gives the same characters at another address. The two assertions below
    // make sure of both, as the test would prove nothing otherwise.
    const std::string copy = Model::Dom::Implant::staticMetaObject.className();
    ASSERT_EQ(std::strcmp(copy.c_str(), implant->getClassName()), 0);
    ASSERT_NE(copy.c_str(), implant->getClassName());

    // A caller must pass the class name pointer itself; equal text built at run time finds no
    // entry.
    EXPECT_EQ(created(factory.createCommandImpl<MarkedCommand>(implant, nullptr, copy.c_str(), false)), "null");
    EXPECT_EQ(created(factory.createCommandImpl<MarkedCommand>(implant, nullptr, implant->getClassName(), false)),
              "implant");
}

} // namespace
