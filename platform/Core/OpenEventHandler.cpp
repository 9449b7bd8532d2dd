/*
 * Sorts file-open events of the application object into a pending link or a pending file name and
 * signals which one changed. A newer event replaces a value of the same kind that nobody has taken
 * yet.
 */
#include "Core/OpenEventHandler.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QUrl>

namespace Core {

OpenEventHandler::OpenEventHandler(QObject* parent) : QObject(parent)
{
    // An application object created later is not watched.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

OpenEventHandler::~OpenEventHandler() = default;

QString OpenEventHandler::takeUrl()
{
    QString url;
    url.swap(m_url);
    return url;
}

QString OpenEventHandler::takeFileName()
{
    QString fileName;
    fileName.swap(m_fileName);
    return fileName;
}

bool OpenEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FileOpen || watched != QCoreApplication::instance())
        return QObject::eventFilter(watched, event);

    const auto* open = static_cast<QFileOpenEvent*>(event);
    const QUrl url = open->url();
    if (url.isValid() && !url.isLocalFile() && !url.scheme().isEmpty()) {
        m_url = url.toString();
        emit urlChanged();
    } else {
        m_fileName = open->file();
        emit fileNameChanged();
    }
    // The event stops here and does not reach the application object.
    return true;
}

} // namespace Core
