/*
 * Checks that links and files opened through the system are announced by a signal and kept until
 * someone takes them.
 */
#include "Core/OpenEventHandler.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

TEST(OpenEventHandler, KeepsLinkAndFileUntilTaken)
{
    Core::OpenEventHandler handler;
    QSignalSpy urls(&handler, &Core::OpenEventHandler::urlChanged);
    QSignalSpy files(&handler, &Core::OpenEventHandler::fileNameChanged);

    QFileOpenEvent link(QUrl(QStringLiteral("myvantorel://host/12345?isdemo")));
    // The event goes to the application object, not to the handler, and sendEvent delivers it
    // before returning, so no event loop is needed.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &link);
    QFileOpenEvent file(QStringLiteral("/plans/case.vantorel"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &file);

    EXPECT_EQ(urls.size(), 1);
    EXPECT_EQ(files.size(), 1);
    EXPECT_EQ(handler.peekUrl(), "myvantorel://host/12345?isdemo");
    EXPECT_EQ(handler.peekFileName(), "/plans/case.vantorel");
    // Peeking left the link in place; taking returns it and empties it.
    EXPECT_EQ(handler.takeUrl(), "myvantorel://host/12345?isdemo");
    EXPECT_TRUE(handler.peekUrl().isEmpty());
    EXPECT_EQ(handler.takeFileName(), "/plans/case.vantorel");
    EXPECT_TRUE(handler.takeFileName().isEmpty());
}
