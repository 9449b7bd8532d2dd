/*
 * Keeps test state where the shell and its test flavours can reach it: a replacement URL opener
 * installed for the lifetime of an object, and application properties that carry the flavours'
 * settings and records. The harness resets those properties when it is built and again after
 * unloading, so one test's flavour loads do not show up in the next.
 */
#include "ShellHarness.h"

#include "ShellUi/internal/Pages.h"

#include <QCoreApplication>
#include <QFile>
#include <QVariant>

#include <gtest/gtest.h>

namespace ShellUiTest {

UrlOpenerStandIn::UrlOpenerStandIn(bool opens)
{
    // The installed function captures this, so the destructor must replace it before m_offered
    // goes away.
    ShellUi::Internal::setUrlOpener([this, opens](const QUrl& address) {
        m_offered.append(address);
        return opens;
    });
}

UrlOpenerStandIn::~UrlOpenerStandIn()
{
    ShellUi::Internal::setUrlOpener({});
}

ShellHarness::ShellHarness()
    : InProcessShell({QStringLiteral(SHELLUI_TEST_FLAVOURS_DIR), QStringLiteral(SAMPLE_PLANNING_SMALL), QString()})
{
    clearFlavourLoads();
    setSaverInFlavour(false);
}

ShellHarness::~ShellHarness()
{
    unload();
    clearFlavourLoads();
    setSaverInFlavour(false);
}

void ShellHarness::setSaverInFlavour(bool withSaver)
{
    qApp->setProperty("shell_test_saver", withSaver);
}

QList<QStringList> ShellHarness::flavourLoads()
{
    QList<QStringList> loads;
    for (const QVariant& load : qApp->property("shell_test_flavour_loads").toList())
        loads.append(load.toStringList());
    return loads;
}

void ShellHarness::clearFlavourLoads()
{
    qApp->setProperty("shell_test_flavour_loads", QVariantList());
}

QByteArray ShellHarness::sampleBytes()
{
    QFile file(QStringLiteral(SAMPLE_PLANNING_SMALL));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace ShellUiTest
