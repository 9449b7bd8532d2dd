#pragma once

#include "ShellUiExport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

namespace ShellUi {

// The product's name, version and regulatory information, at a fixed size; its one button accepts it. The link to the
// electronic instructions for use opens as the Help menu's entry does (Internal::openPage).
class SHELLUI_EXPORT AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AboutDialog() override;

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};

} // namespace ShellUi
