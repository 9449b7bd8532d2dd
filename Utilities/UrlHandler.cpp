/*
 * Hands each URL that reaches the slot straight to the stored function; the constructor's check
 * lets the slot call it untested.
 */
#include "Utilities/UrlHandler.h"

#include "Logger/Log.h"

#include <utility>

namespace Utilities {

UrlHandler::UrlHandler(std::function<void(const QUrl&)> handler) : m_handler(std::move(handler))
{
    if (!m_handler)
        LOGGER_FATAL_ABORT("UrlHandler", "handler function cannot be empty.");
}

UrlHandler::~UrlHandler() = default;

void UrlHandler::processUrl(const QUrl& url)
{
    m_handler(url);
}

} // namespace Utilities
