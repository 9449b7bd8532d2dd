#pragma once

#include "UtilitiesExport.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace Utilities {

// A function that receives URLs through a slot, for APIs that call a receiver object by slot name
// ("processUrl"). An empty function is a programming error: fatal log and abort.
class UTILITIES_EXPORT UrlHandler : public QObject
{
    Q_OBJECT

public:
    explicit UrlHandler(std::function<void(const QUrl&)> handler);
    ~UrlHandler() override;

public slots:
    void processUrl(const QUrl& url);

private:
    std::function<void(const QUrl&)> m_handler;
};

} // namespace Utilities
