#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <initializer_list>

namespace TestSupport {

// Keeps the environment variables it is given and the application's organisation and application names as they are,
// and puts them back when it goes: a test may set them meanwhile as the program would find them. Header only, for the
// tests of the libraries that choose their folders by them.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(std::initializer_list<const char*> variables)
        : m_organisation(QCoreApplication::organizationName()), m_application(QCoreApplication::applicationName())
    {
        for (const char* name : variables)
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    ~ScopedEnvironment()
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        QCoreApplication::setOrganizationName(m_organisation);
        QCoreApplication::setApplicationName(m_application);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    QString m_organisation;
    QString m_application;
    QList<Saved> m_saved;
};

} // namespace TestSupport
