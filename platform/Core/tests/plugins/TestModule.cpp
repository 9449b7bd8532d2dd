/*
 * Implements a module that notes its life cycle in a journal object found in the objects pool.
 * Starting and restarting write an entry and then go through complete(), which reports success or
 * failure at once or later, as the journal's properties say.
 */
#include "TestModule.h"

#include "Core/ObjectsPool.h"

#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace CoreTest {

namespace {

QObject* journal()
{
    return Core::ObjectsPool::getInstance().find(QStringLiteral("CoreTestJournal"), true);
}

} // namespace

void record(const QString& event)
{
    // The direct connection writes the entry before record() returns, so the journal keeps the
    // order of the calls.
    QMetaObject::invokeMethod(journal(), "record", Qt::DirectConnection, Q_ARG(QString, event));
}

TestModule::TestModule(const QString& name) : m_name(name) {}

TestModule::~TestModule() = default;

bool TestModule::isEqual(const Core::Module& other) const
{
    const auto* module = qobject_cast<const TestModule*>(&other);
    return module && module->m_name == m_name;
}

void TestModule::onStart(Core::FinishedFunction finished)
{
    record(m_name + " start");
    complete(finished);
}

void TestModule::onRestart(Core::FinishedFunction finished)
{
    record(m_name + " restart");
    complete(finished);
}

void TestModule::onStop()
{
    record(m_name + " stop");
}

void TestModule::complete(const Core::FinishedFunction& finished)
{
    const bool success = journal()->property("failingModule").toString() != m_name;
    const QString name = m_name;
    // Captures copies and not the module itself, so a delayed report does not depend on the module
    // still existing.
    auto report = [finished, success, name] {
        record(name + (success ? " finished" : " failed"));
        finished(success);
    };
    if (journal()->property("asynchronousModules").toStringList().contains(m_name))
        QTimer::singleShot(10, report);
    else
        report();
}

} // namespace CoreTest
