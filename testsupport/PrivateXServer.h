#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

// An X server of the test's own (Xvfb) on a display number that the server picks itself among the free ones, so
// that the windows and keys of tests running beside it on the shared test display cannot reach it: for tests that
// type through XTEST and need settings of their own, such as a fast key repeat. The server runs from construction
// until destruction; a server that did not start within the time given has an empty name.
//
// Threads: one thread; needs no Qt application.
class PrivateXServer
{
public:
    // The extra arguments go to Xvfb ("-ardelay", "250", "-arinterval", "30").
    explicit PrivateXServer(const QStringList& arguments = {}, int startTimeMs = 30000);
    ~PrivateXServer();

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The display's name (":12"), for DISPLAY; empty when the server did not start.
    QString getDisplayName() const { return m_displayName; }

private:
    QProcess m_server;
    QString m_displayName;
};

} // namespace TestSupport
