#pragma once

#include "UpdaterExport.h"

#include <QWidget>

namespace Updater {

// The content of the main window's update page, where an update would be offered; this build has no update
// service, so the widget stays empty. Threads: GUI thread.
class UPDATER_EXPORT UpdateWidget : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateWidget(QWidget* parent = nullptr);
    ~UpdateWidget() override;
};

} // namespace Updater
