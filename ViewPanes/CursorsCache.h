#pragma once

#include "ViewPanesExport.h"

#include <QCursor>
#include <QObject>
#include <QString>

#include <map>

namespace ViewPanes {

// The named cursors of the views, published in the objects pool by the views module and filled at its start.
// A missing name is no error: the default arrow cursor comes back, with a warning.
// Threads: UI thread.
class VIEWPANES_EXPORT CursorsCache : public QObject
{
    Q_OBJECT

public:
    CursorsCache();
    ~CursorsCache() override;

    // Replaces a cursor already stored under the name.
    void add(const QString& name, const QCursor& cursor);
    const QCursor& find(const QString& name, bool* found = nullptr) const;

private:
    std::map<QString, QCursor> m_cursors;
};

} // namespace ViewPanes
