#include "Core/CommandLineParser.h"
#include "Core/FlavourLoader.h"
#include "Core/Initializer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ParserTestModule;

Core::Initializer& initializer()
{
    return Core::getInitializer<ParserTestModule>();
}

const auto order_option = Core::CommandLineParser::declareOption(
    initializer(), {"o", "order"}, {"ORDERID", ""}, {"Set order to open.", "Format: --order <ORDERID>"}, true);
const auto link_option =
    Core::CommandLineParser::declareOption(initializer(), {"l", "link"}, {"URL", "none"}, {"Set link."}, true);
const auto quiet_option =
    Core::CommandLineParser::declareOption(initializer(), {"q", "--quiet"}, {"", ""}, {"Say less."}, false);

const auto username_option = Core::CommandLineParser::declareOption(initializer(), {"u", "username"}, {"USERNAME", ""},
                                                                    {"Set user name."}, true);
// Secret whether registered or not.
const auto password_option = Core::CommandLineParser::declareOption(initializer(), {"p", "password"}, {"PASSWORD", ""},
                                                                    {"Set user password."}, true);
[[maybe_unused]] const bool password_is_secret = Core::CommandLineParser::declareSecret(password_option);

// Keeps the test options registered while it lives.
struct Registered
{
    Registered() { initializer().initialize(true); }
    ~Registered() { initializer().uninitialize(); }
};

} // namespace

TEST(CommandLineParser, DescriptorKeepsDashedNamesFirstOneIsTheToken)
{
    EXPECT_EQ(order_option->getNames(), (QStringList{"-o", "--order"}));
    EXPECT_EQ(quiet_option->getNames(), (QStringList{"-q", "--quiet"}));
    EXPECT_EQ(order_option->getValueName(), "ORDERID");
    EXPECT_EQ(Core::flavour_option_descriptor->getNames(), (QStringList{"-f", "--flavour"}));
    EXPECT_EQ(Core::flavour_option_descriptor->getDefaultValue(), "Editor");
}

TEST(CommandLineParser, FindsOptionsWithTheirPositionsAndValues)
{
    Registered registered;
    struct Case
    {
        QStringList arguments;
        bool given;
        int first;
        int end;
        QString value;
    };
    const Case cases[] = {
        {{}, false, -1, -1, ""},
        {{"--order", "123"}, true, 0, 2, "123"},
        {{"-q", "-o", "123", "rest"}, true, 1, 3, "123"},
        {{"-o", "1", "--order", "2"}, true, 2, 4, "2"}, // the last one wins
        {{"-o"}, true, 0, 1, ""},                       // missing value: the default
        {{"-l", "-o", "9"}, false, -1, -1, ""},         // "-o" is the link's value here
        {{"order", "123"}, false, -1, -1, ""},          // a name without its dashes is no option
        {{"-q", "--order=5"}, false, -1, -1, ""},
    };
    for (const Case& c : cases) {
        const Core::CommandLineParser parser(c.arguments, true);
        const Core::CommandLineOption option = parser.getOption(order_option);
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(option.given, c.given) << label;
        EXPECT_EQ(option.first, c.first) << label;
        EXPECT_EQ(option.end, c.end) << label;
        EXPECT_EQ(option.value, c.value) << label;
    }
}

TEST(CommandLineParser, AbsentOptionReportsItsDefault)
{
    const Core::CommandLineParser parser({"-o", "1"}, true);
    const Core::CommandLineOption link = parser.getOption(link_option);
    EXPECT_FALSE(link.given);
    EXPECT_EQ(link.value, "none");
    const Core::CommandLineOption quiet = Core::CommandLineParser({"x", "-q"}, true).getOption(quiet_option);
    EXPECT_TRUE(quiet.given);
    EXPECT_EQ(quiet.end, 2);
}

TEST(CommandLineParser, ProgramPathIsSkippedWhenPresent)
{
    const Core::CommandLineParser parser({"-o", "--order", "5"}, false);
    const Core::CommandLineOption option = parser.getOption(order_option);
    EXPECT_TRUE(option.given);
    EXPECT_EQ(option.first, 1);
    EXPECT_EQ(option.value, "5");
}

TEST(CommandLineParser, AnOptionAtTheEndWithoutItsValueIsFound)
{
    const struct
    {
        QStringList arguments;
        int registeredAt;   // with the test's options registered
        int unregisteredAt; // with only the secret option known
    } cases[] = {
        {{"-o", "1", "-u"}, 2, -1},
        {{"-o", "1", "-p"}, 2, 2},
        {{"-o"}, 0, -1},
        {{"-q"}, -1, -1},            // takes no value
        {{"-o", "-u"}, -1, -1},      // "-u" is the order's value
        {{"-u", "-o", "-u"}, 2, -1}, // the user is "-o"
        {{"x", "--order=1"}, -1, -1},
        {{}, -1, -1},
    };
    for (const auto& test : cases) {
        const std::string label = test.arguments.join(' ').toStdString();
        EXPECT_EQ(Core::CommandLineParser(test.arguments, true).findTrailingOptionWithoutValue(), test.unregisteredAt)
            << label;
        Registered registered;
        EXPECT_EQ(Core::CommandLineParser(test.arguments, true).findTrailingOptionWithoutValue(), test.registeredAt)
            << label;
    }
}

TEST(CommandLineParser, UnregisteredOptionsDoNotConsumeValues)
{
    // Without its library's module object the link option is unknown to the parser, so its value token "-o" is
    // read as the order option.
    const Core::CommandLineParser parser({"-l", "-o", "9"}, true);
    EXPECT_EQ(parser.getOption(order_option).value, "9");
}

TEST(CommandLineParser, MaskingHidesTheValuesOfSecretOptionsOnly)
{
    const struct
    {
        QStringList arguments;
        QStringList masked;
    } cases[] = {
        {{"-u", "ann", "-p", "s3cret"}, {"-u", "ann", "-p", "***"}},
        {{"--password", "s3cret", "-o", "7"}, {"--password", "***", "-o", "7"}},
        {{"--password=s3cret", "-u", "ann"}, {"--password=***", "-u", "ann"}},
        {{"-p=s3cret"}, {"-p=***"}},
        {{"-u", "ann", "-p"}, {"-u", "ann", "-p"}},
        // The value is whatever token follows, as the parser reads it.
        {{"-p", "-o", "7"}, {"-p", "***", "7"}},
        {{"-o", "s3cret", "--order=s3cret", "password", "s3cret", "--passwords=s3cret"},
         {"-o", "s3cret", "--order=s3cret", "password", "s3cret", "--passwords=s3cret"}},
        {{"-p", "one", "--password", "two"}, {"-p", "***", "--password", "***"}},
        // A secret option's name taken as another option's value still hides the token after it: the parser
        // reads "s3cret" as the password once the user-name option is registered, and a person typed it as one.
        {{"-u", "-p", "-p", "s3cret"}, {"-u", "-p", "***", "***"}},
        {{"-u", "-p", "s3cret"}, {"-u", "-p", "***"}},
        {{"-p", "-p", "s3cret"}, {"-p", "***", "***"}},
        {{"--password", "--password=s3cret", "x"}, {"--password", "***", "x"}},
        // A space typed after the "=": the token after an empty value was meant as the password.
        {{"--password=", "s3cret", "-o", "7"}, {"--password=***", "***", "-o", "7"}},
        {{"-u", "ann", "-p="}, {"-u", "ann", "-p=***"}},
        {{"--password", "--password=", "s3cret"}, {"--password", "***", "***"}},
        {{}, {}},
    };
    for (const auto& test : cases) {
        const std::string label = test.arguments.join(' ').toStdString();
        EXPECT_EQ(Core::CommandLineParser::maskSecrets(test.arguments), test.masked) << label;
        // Whatever the parser reads as the password, with or without the other options registered, is hidden.
        for (const bool registered : {false, true}) {
            std::optional<Registered> options;
            if (registered)
                options.emplace();
            const Core::CommandLineOption password =
                Core::CommandLineParser(test.arguments, true).getOption(password_option);
            if (password.given && password.end == password.first + 2) {
                EXPECT_EQ(test.masked.value(password.end - 1), "***") << label << (registered ? " registered" : "");
            }
        }
    }
}
