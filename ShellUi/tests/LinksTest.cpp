/*
 * Runs myvantorel links through processVantorelLink and compares the argument list that comes
 * back, item by item and in order. A link can go in as text or as a QUrl, and the tests cover both
 * because the two treat escaped characters differently. The fixture writes the allow lists for
 * environment and URL provider before a test body runs. Where usage calls are counted, a new
 * recorder is made per link, so that a count belongs to that link. One test feeds the lists to the
 * command line parser, where the last occurrence of an option wins.
 */
#include "ShellUi/internal/Links.h"

#include "ShellUiTestEnvironment.h"

#include "Accounts/AccountsModule.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "Core/CommandLineParser.h"
#include "Core/FlavourLoader.h"
#include "Core/Settings.h"
#include "Network/NetworkModule.h"

#include "testsupport/LogCapture4cplus.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using ShellUi::Internal::processVantorelLink;

// Compares the function name and the first argument, so other logged features do not count.
// value(0) gives a default value for a call without arguments, which needs no length check.
int openFeatures(const UsageAnalyticsRecorder& recorder)
{
    int count = 0;
    for (const UsageAnalyticsCall& call : recorder.calls()) {
        if (call.function == QLatin1String("logFeature") &&
            call.arguments.value(0) == QLatin1String("Open a planning from myVANTOREL"))
            ++count;
    }
    return count;
}

// Members are built before the constructor's body runs, so the services exist when the allow lists
// are written to the settings.
class Links : public testing::Test
{
protected:
    Links()
    {
        Core::Settings& settings = Core::Settings::getInstance();
        settings.setValue(QStringLiteral("Network"), QStringLiteral("AllowedEnvironments"),
                          QStringList{QStringLiteral("staging")}, false);
        settings.setValue(QStringLiteral("Network"), QStringLiteral("AllowedUrlProviders"),
                          QStringList{QStringLiteral("eu-provider")}, true);
    }

    ShellUiTest::Services services;
};

struct LinkCase
{
    const char* what;
    QString link;
    // Picks the overload: true passes the QString, false a QUrl made from it.
    bool asText;
    QStringList expected;
};

TEST_F(Links, LinksBecomeExactArgumentLists)
{
    // Items stand in the order of the link, but isreadonly and isdemo are combined and added last.
    // So "isreadonly&username=b&isdemo" gives -u b first and then one -f SampleViewer, while
    // isdemoreadonly adds its flavour where it stands and a later isdemo adds a second -f.
    const LinkCase cases[] = {
        {"host and a path of the order", "myvantorel://host/12345", true, {"-o", "12345"}},
        {"the id as host and no path", "myvantorel://12345", true, {}},
        {"a last segment with ..", "myvantorel://host/..x", true, {}},
        {"a last segment with an encoded backslash", "myvantorel://host/a%5Cb", false, {}},
        {"isdemo=0 counts by its presence", "myvantorel://host/7?isdemo=0", true, {"-o", "7", "-f", "SampleEditor"}},
        {"keys ignore letter case",
         "myvantorel://host/7?ISDEMO&IsReadOnly&UserName=ann",
         true,
         {"-o", "7", "-u", "ann", "-f", "SampleViewer"}},
        {"both flags give the sample viewer once, at the end",
         "myvantorel://host/7?isreadonly&username=b&isdemo",
         true,
         {"-o", "7", "-u", "b", "-f", "SampleViewer"}},
        {"isdemoreadonly at its place, isdemo at the end",
         "myvantorel://host/7?isdemoreadonly&isdemo",
         true,
         {"-o", "7", "-f", "SampleViewer", "-f", "SampleEditor"}},
        {"read-only only", "myvantorel://host/7?isreadonly=1", true, {"-o", "7", "-f", "Viewer"}},
        {"an empty user name", "myvantorel://host/7?username=", true, {"-o", "7", "-u", ""}},
        {"unknown keys leave no trace", "myvantorel://host/7?color=red&order=9&flavour=Editor", true, {"-o", "7"}},
        {"an escaped & splits the item of a text link",
         "myvantorel://host/7?username=a%26isdemo",
         true,
         {"-o", "7", "-u", "a", "-f", "SampleEditor"}},
        {"allowed service names",
         "myvantorel://host/7?environment=staging&urlprovider=eu-provider",
         true,
         {"-o", "7", "--environment", "staging", "--urlprovider", "eu-provider"}},
    };
    for (const LinkCase& c : cases) {
        UsageAnalyticsRecorder recorder;
        const QStringList result = c.asText ? processVantorelLink(c.link) : processVantorelLink(QUrl(c.link));
        EXPECT_EQ(result, c.expected) << c.what;
        // An empty list means that the link was refused, so it must record no opened planning; an
        // accepted link records exactly one.
        EXPECT_EQ(openFeatures(recorder), c.expected.isEmpty() ? 0 : 1) << c.what;
    }
}

// The counterpart of the text case with the same link: as text, %26 becomes a separator and yields
// -u a plus SampleEditor; as QUrl it stays part of the user name.
TEST_F(Links, AnEscapedAmpersandStaysInTheValueOfALinkHandedOverAsUrl)
{
    const QUrl url(QStringLiteral("myvantorel://host/7?username=a%26isdemo"));
    const QStringList result = processVantorelLink(url);
    ASSERT_EQ(result.size(), 4);
    EXPECT_EQ(result.mid(0, 3), (QStringList{"-o", "7", "-u"}));
    // Leaves open how the escape is written in the value and requires just that the value was not
    // cut off at it.
    EXPECT_NE(result.value(3), QStringLiteral("a")) << "one item, not split";
    EXPECT_FALSE(result.contains(QStringLiteral("SampleEditor")));
}

TEST_F(Links, OrderIdsThatAreNoSafeNameOrLookLikeAnOptionAreRefused)
{
    const char* refused[] = {
        "myvantorel://host/.",
        "myvantorel://host/%2E%2E",
        "myvantorel://host/-o",
        "myvantorel://host/--flavour",
        "myvantorel://host/a%01b",
        "myvantorel://host/a%00b",
        "myvantorel://host/a%5Cb",
        "myvantorel://host/x..y",
        "myvantorel://host/",
        // Separators escaped in the last segment: never the segment after them.
        "myvantorel://host/..%2F..%2Fetc%2Fpasswd",
        "myvantorel://host/x%2Fy",
        "myvantorel://host/x%5C..%5Cy",
    };
    for (const char* link : refused) {
        UsageAnalyticsRecorder recorder;
        TestSupport::LogCapture4cplus log;
        EXPECT_EQ(processVantorelLink(QUrl(QString::fromLatin1(link))), QStringList()) << link;
        EXPECT_EQ(processVantorelLink(QString::fromLatin1(link)), QStringList()) << link;
        EXPECT_EQ(openFeatures(recorder), 0) << link;
        // The link was processed twice, as QUrl and as text, and each refusal logs one line.
        EXPECT_EQ(log.find("MainController: link refused: it names no acceptable order.").size(), 2u) << link;
    }
    // The text form decodes once before it parses: an escape that is left holds the separator.
    EXPECT_EQ(processVantorelLink(QStringLiteral("myvantorel://host/a%252Fb")), QStringList());
    // The counterparts of the refused names: one dot inside a name is kept where "x..y" is not,
    // and a dash is kept as long as it is not the first character, as in "A-1" against "-o".
    for (const char* kept : {"2024-0042", "a.b", "order_7", "A-1"}) {
        EXPECT_EQ(processVantorelLink(QStringLiteral("myvantorel://host/") + QLatin1String(kept)),
                  (QStringList{"-o", QString::fromLatin1(kept)}))
            << kept;
    }
}

TEST_F(Links, ServiceValuesOutsideTheAllowListsAreDroppedAndTheRestKept)
{
    TestSupport::LogCapture4cplus log;
    const QStringList result = processVantorelLink(QStringLiteral(
        "myvantorel://host/7?environment=evil.example.org&username=ann&urlprovider=https://evil.example.org&isdemo"));
    // The user name stands between the two dropped items and the demo flag after them, so this
    // shows that a dropped item neither ends the parsing nor takes its neighbour along.
    EXPECT_EQ(result, (QStringList{"-o", "7", "-u", "ann", "-f", "SampleEditor"}));
    EXPECT_TRUE(log.contains("MainController: link item 'environment' dropped: its value is not allowed."));
    EXPECT_TRUE(log.contains("MainController: link item 'urlprovider' dropped: its value is not allowed."));
}

TEST_F(Links, EveryListParsesBackToTheIntendedOrderFlavourAndUser)
{
    struct Case
    {
        QString link;
        QString order;
        QString flavour;
        QString user;
    };
    // An empty user means that the link names none. The first link names no flavour either, so the
    // command line's Viewer stays; the last one yields SampleViewer and then SampleEditor, and the
    // parser takes the latter.
    const Case cases[] = {
        {"myvantorel://host/12345", "12345", "Viewer", ""},
        {"myvantorel://host/7?isdemo&username=ann", "7", "SampleEditor", "ann"},
        {"myvantorel://host/8?isreadonly&isdemo", "8", "SampleViewer", ""},
        {"myvantorel://host/9?isreadonly&UserName=bob", "9", "Viewer", "bob"},
        {"myvantorel://host/10?isdemoreadonly&isdemo", "10", "SampleEditor", ""},
    };
    for (const Case& c : cases) {
        // The command line's own order and flavour come first; the link's come last and win.
        const QStringList arguments = QStringList{"--order", "1", "--flavour", "Viewer"} + processVantorelLink(c.link);
        const Core::CommandLineParser parser(arguments, true);
        EXPECT_EQ(parser.getOption(ShellUi::Internal::order_id_option_descriptor).value, c.order)
            << c.link.toStdString();
        EXPECT_EQ(parser.getOption(Core::flavour_option_descriptor).value, c.flavour) << c.link.toStdString();
        EXPECT_EQ(parser.getOption(Accounts::username_option_descriptor).value, c.user) << c.link.toStdString();
    }
}

TEST_F(Links, TheLinkOptionIsTakenOutOfAnArgumentList)
{
    QStringList arguments = {"--order", "5", "--link", "myvantorel://host/7?isdemo", "-u", "ann"};
    // The call changes the list it is given: it returns the link and removes both the option and
    // its value, keeping the order of the rest. Without a link option it returns an empty string
    // and leaves the list alone.
    EXPECT_EQ(ShellUi::Internal::extractVantorelLinkArgument(arguments), QStringLiteral("myvantorel://host/7?isdemo"));
    EXPECT_EQ(arguments, (QStringList{"--order", "5", "-u", "ann"}));
    QStringList without = {"--order", "5"};
    EXPECT_EQ(ShellUi::Internal::extractVantorelLinkArgument(without), QString());
    EXPECT_EQ(without, (QStringList{"--order", "5"}));
}

} // namespace
