/*
 * Answers modal dialogs from timers that fire inside the dialog's own event loop. A driver hands
 * the active modal widget to its action; clickButton and clickRole search the widget's buttons and
 * fall back to reject. The guard polls the same way but acts only while the count of live drivers
 * is zero, and then reports a test failure and rejects the dialog.
 */
#include "testsupport/ModalDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

// The buttons a user could click, each with its role.
QList<QPair<QAbstractButton*, QDialogButtonBox::ButtonRole>> buttonsOf(QWidget& widget)
{
    QList<QPair<QAbstractButton*, QDialogButtonBox::ButtonRole>> found;
    // A message box returns early, so that a button box among its children cannot list the same
    // buttons twice.
    if (auto* box = qobject_cast<QMessageBox*>(&widget)) {
        for (QAbstractButton* button : box->buttons())
            found.append({button, static_cast<QDialogButtonBox::ButtonRole>(box->buttonRole(button))});
        return found;
    }
    for (QDialogButtonBox* box : widget.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons())
            found.append({button, box->buttonRole(button)});
    }
    return found;
}

int live_drivers = 0;

} // namespace

ModalDialogDriver::ModalDialogDriver(Action action) : m_action(std::move(action))
{
    ++live_drivers;
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalDialogDriver::~ModalDialogDriver()
{
    --live_drivers;
}

bool ModalDialogDriver::isAnyAlive()
{
    return live_drivers > 0;
}

void ModalDialogDriver::poll()
{
    QWidget* widget = QApplication::activeModalWidget();
    if (!widget || !widget->isVisible())
        return;
    // Counts runs, not dialogs: an action that leaves the dialog open runs again at a later tick
    // and is counted again.
    ++m_shown;
    m_action(*widget);
}

void ModalDialogDriver::reject(QWidget& widget)
{
    if (auto* dialog = qobject_cast<QDialog*>(&widget))
        dialog->reject();
    else
        widget.close();
}

ModalDialogDriver::Action ModalDialogDriver::clickButton(const QString& text)
{
    return [text](QWidget& widget) {
        for (const auto& entry : buttonsOf(widget)) {
            // The match is exact, mnemonic included: "Yes" does not find a button whose text is
            // "&Yes".
            if (entry.first->text() == text) {
                entry.first->click();
                // Nothing is touched after the click, which may close the dialog and destroy its
                // buttons.
                return;
            }
        }
        reject(widget);
    };
}

ModalDialogDriver::Action ModalDialogDriver::clickRole(QDialogButtonBox::ButtonRole role)
{
    return [role](QWidget& widget) {
        for (const auto& entry : buttonsOf(widget)) {
            if (entry.second == role) {
                entry.first->click();
                return;
            }
        }
        reject(widget);
    };
}

ModalDialogDriver::Action ModalDialogDriver::pressEscape()
{
    return [](QWidget& widget) { QTest::keyClick(&widget, Qt::Key_Escape); };
}

UnexpectedDialogGuard::UnexpectedDialogGuard()
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

UnexpectedDialogGuard::~UnexpectedDialogGuard() = default;

void UnexpectedDialogGuard::poll()
{
    if (ModalDialogDriver::isAnyAlive())
        return;
    QWidget* widget = QApplication::activeModalWidget();
    if (!widget || !widget->isVisible())
        return;
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        text = box->text();
    // ADD_FAILURE records the failure without leaving the function, so the dialog is still
    // rejected below.
    ADD_FAILURE() << "unexpected modal dialog " << widget->metaObject()->className() << " \""
                  << widget->windowTitle().toStdString() << "\": " << text.toStdString();
    ++m_rejected;
    ModalDialogDriver::reject(*widget);
}

} // namespace TestSupport
