/*
 * Keeps a submenu of language entries, one checked at a time, and undoes the last choice on
 * request. Qt toggles the entries before it emits triggered, so the entry to go back to is already
 * remembered when a triggered handler calls cancelSelection.
 */
#include "ShellUi/TranslationsMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace ShellUi {

TranslationsMenu::TranslationsMenu(QWidget* parent)
    : QAction(tr("Language"), parent), m_menu(new QMenu(parent)), m_group(new QActionGroup(this))
{
    m_group->setExclusive(true);
    // For a widget without actions value(0) is null, and insertAction then appends.
    if (parent)
        parent->insertAction(parent->actions().value(0), this);
    setMenu(m_menu);
}

TranslationsMenu::~TranslationsMenu()
{
    // The widget may have deleted its child menu already.
    delete m_menu.data();
}

QAction* TranslationsMenu::addTranslation(const QString& name, bool checked)
{
    // An action group given as parent takes the entry in by itself.
    auto* entry = new QAction(name, m_group);
    entry->setCheckable(true);
    entry->setChecked(checked);
    connect(entry, &QAction::toggled, this, &TranslationsMenu::onTranslationChanged);
    m_menu->addAction(entry);
    return entry;
}

void TranslationsMenu::onTranslationChanged()
{
    auto* entry = qobject_cast<QAction*>(sender());
    // With English checked and Deutsch chosen, both entries toggle, but only English, now
    // unchecked, is kept.
    if (entry && !entry->isChecked())
        m_unchecked = entry;
}

void TranslationsMenu::cancelSelection()
{
    if (!m_unchecked)
        return;
    // Checking it unchecks the new choice, which would be remembered in turn: forget after.
    m_unchecked->setChecked(true);
    m_unchecked = nullptr;
}

void TranslationsMenu::selectTranslation(const QString& text)
{
    for (QAction* entry : m_group->actions()) {
        if (entry->text() == text) {
            entry->setChecked(true);
            return;
        }
    }
}

} // namespace ShellUi
