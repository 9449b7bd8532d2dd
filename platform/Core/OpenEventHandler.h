#pragma once

#include "CoreExport.h"

#include <QObject>
#include <QString>

namespace Core {

// Keeps the last link and the last file that the operating system asked the application to open (file-open
// events), until a consumer takes them. It watches the application object from construction on. The flavour
// loader creates one and publishes it in the objects pool as "Core::OpenEventHandler".
//
// Threads: GUI thread only.
class CORE_EXPORT OpenEventHandler : public QObject
{
    Q_OBJECT

public:
    explicit OpenEventHandler(QObject* parent = nullptr);
    ~OpenEventHandler() override;

    QString peekUrl() const { return m_url; }
    QString peekFileName() const { return m_fileName; }
    // The pending value, which is cleared.
    QString takeUrl();
    QString takeFileName();

signals:
    void urlChanged();
    void fileNameChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_url;
    QString m_fileName;
};

} // namespace Core
