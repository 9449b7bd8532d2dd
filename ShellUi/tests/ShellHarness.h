#pragma once

#include "testsupport/shell/InProcessShell.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ShellUiTest {

// Takes the place of the desktop's opening of pages while it lives (ShellUi::Internal::setUrlOpener): every address
// the shell offers is recorded and taken or, as where no program opens it, refused. Threads: the GUI thread.
class UrlOpenerStandIn
{
public:
    explicit UrlOpenerStandIn(bool opens);
    ~UrlOpenerStandIn();

    UrlOpenerStandIn(const UrlOpenerStandIn&) = delete;
    UrlOpenerStandIn& operator=(const UrlOpenerStandIn&) = delete;

    const QList<QUrl>& offered() const { return m_offered; }
    void clear() { m_offered.clear(); }

private:
    QList<QUrl> m_offered;
};

// The shell as the application runs it, over the shell's test flavours (one under each name the shell
// asks for, each with the modules the shell needs) and the small generated sample; what the flavours record of
// their starts, and whether they add the saving module, the harness reads and sets. Threads: the GUI thread.
class ShellHarness : public TestSupport::InProcessShell
{
public:
    ShellHarness();
    ~ShellHarness() override;

    // Whether the flavours loaded from now on add the saving module; none do unless asked.
    static void setSaverInFlavour(bool withSaver);

    // Each start of a test flavour: the flavour's name, then its arguments.
    static QList<QStringList> flavourLoads();
    static void clearFlavourLoads();

    static QByteArray sampleBytes();
};

} // namespace ShellUiTest
