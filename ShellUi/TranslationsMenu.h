#pragma once

#include "ShellUiExport.h"

#include <QAction>
#include <QPointer>
#include <QString>

class QActionGroup;
class QMenu;
class QWidget;

namespace ShellUi {

// The "Language" submenu: an action inserted in front of the given widget's actions, whose menu lists exclusive,
// checkable language entries. It remembers the entry unchecked last, so that a choice can be undone.
// Threads: GUI thread.
class SHELLUI_EXPORT TranslationsMenu : public QAction
{
    Q_OBJECT

public:
    explicit TranslationsMenu(QWidget* parent);
    ~TranslationsMenu() override;

    QAction* addTranslation(const QString& name, bool checked);
    // Checks the entry unchecked last again, if any, and forgets it.
    void cancelSelection();
    // Checks the first entry with this text; nothing when none has it.
    void selectTranslation(const QString& text);

public slots:
    void onTranslationChanged();

private:
    QPointer<QMenu> m_menu;
    QActionGroup* m_group;
    QPointer<QAction> m_unchecked;
};

} // namespace ShellUi
