#pragma once

#include "NetworkExport.h"

#include <QObject>
#include <QString>

namespace Network {

// The deployment the application talks to. Every value comes from the settings group "Network"; nothing about a
// deployment is built into the program. Published by the network module under "Network::Configuration".
// Threads: any thread (the settings service is thread-safe).
class NETWORK_EXPORT Configuration : public QObject
{
    Q_OBJECT

public:
    explicit Configuration(QObject* parent = nullptr);
    ~Configuration() override;

    // The environment's name ("Network"/"Environment", "production" when unset), as the usage trace names its
    // sessions after it.
    QString getEnvironment() const;
};

} // namespace Network
