#pragma once

#include "ShellUiExport.h"

#include <QObject>

namespace ShellUi {

// The shell's controller of the running flavour, published by the shell module under "ShellUi::MainController"
// and recreated at each restart. Threads: GUI thread.
class SHELLUI_EXPORT MainController : public QObject
{
    Q_OBJECT

public:
    explicit MainController(QObject* parent = nullptr);
    ~MainController() override;
};

} // namespace ShellUi
