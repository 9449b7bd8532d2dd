/*
 * Runs a table of names through the component check: separators, dot names, the empty name and
 * control characters are refused, while spaces, umlauts and three dots pass.
 */
#include "Utilities/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, OnlyASingleComponentIsSafe)
{
    // The explicit length 3 keeps the embedded null inside its name; without it the string would
    // end after "a".
    const struct
    {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("A1"), true},
        {QStringLiteral("order 17.v2"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("Ärzte-Auftrag"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/abs"), false},
        {QStringLiteral("a\\b"), false},
        {QString::fromUtf16(u"a\u0000b", 3), false},
        {QStringLiteral("a\nb"), false},
        {QStringLiteral("a\x7f"), false},
        {QString::fromUtf16(u"a\u0085b"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, Utilities::FileNames::isSafeComponent(c.name)) << c.name.toStdString();
}

} // namespace
