// A program for the tests only: starts the editor as main does, in the language given (the name of a catalogue,
// empty for the built-in English), on a planning file or, without one, on the start page, and writes what a person
// would read as JSON, with pictures as PNG files: the texts of the main window's widgets and menus; on the start
// page also those of the file dialog of an archived planning; with a planning those of the progress page while it
// opens, of the about box and of the restart question of the language menu, and of every message dialog that the
// flavour's modules declared.
//
//   EditorAppLanguageProbe <catalogue or ""> <planning file or ""> <output folder>
//
// It links no library of the system but the message dialogs' one, which translates nothing when it loads, so that
// the others load with the flavour after the translation is installed, as in the program. Exit code 0 when
// everything was written.
#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/SingleInstanceController.h"
#include "Core/Translations.h"
#include "Logger/Logger.h"
#include "UiCommons/MessageDialogTemplate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int probe_limit_ms = 150000;

void say(const QString& text)
{
    std::fprintf(stderr, "LanguageProbe: %s\n", qPrintable(text));
}

// Runs the event loop until the condition holds or the probe's time is up.
bool waitFor(const std::function<bool()>& condition, const QDeadlineTimer& deadline)
{
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

void pause(int milliseconds)
{
    const QDeadlineTimer until(milliseconds);
    waitFor([] { return false; }, until);
}

// Where an object stands among its siblings of the same name and class: widgets by their place on the screen
// (top to bottom, then left to right), the order in which a person reads them; other objects in creation order.
bool standsBefore(const QObject* left, const QObject* right)
{
    const auto* leftWidget = qobject_cast<const QWidget*>(left);
    const auto* rightWidget = qobject_cast<const QWidget*>(right);
    if (!leftWidget || !rightWidget)
        return false;
    const QPoint a = leftWidget->pos();
    const QPoint b = rightWidget->pos();
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

// A name for each widget and action that is the same in every run over the same file: the chain of object names
// from the root, each with its place among the siblings of that name and class when there are several. Actions go
// by class and place only: some are named after their (translated) text.
QString keyOf(const QObject* object, const QObject* root)
{
    const auto nameOf = [](const QObject* current) {
        const bool named = !current->objectName().isEmpty() && !qobject_cast<const QAction*>(current);
        return named ? current->objectName()
                     : QLatin1Char('#') + QString::fromLatin1(current->metaObject()->className());
    };
    QStringList parts;
    for (const QObject* current = object; current && current != root; current = current->parent()) {
        const QString name = nameOf(current);
        QList<const QObject*> alike;
        if (const QObject* parent = current->parent()) {
            for (const QObject* sibling : parent->children()) {
                if (nameOf(sibling) == name &&
                    qstrcmp(sibling->metaObject()->className(), current->metaObject()->className()) == 0)
                    alike.append(sibling);
            }
        }
        std::stable_sort(alike.begin(), alike.end(), standsBefore);
        parts.prepend(alike.size() > 1 ? QStringLiteral("%1[%2]").arg(name).arg(alike.indexOf(current)) : name);
    }
    return parts.join(QLatin1Char('/'));
}

void addText(QJsonArray& texts, const QString& key, const char* property, const QString& text, bool visible)
{
    if (text.isEmpty())
        return;
    texts.append(QJsonObject{{QStringLiteral("key"), key},
                             {QStringLiteral("property"), QString::fromLatin1(property)},
                             {QStringLiteral("text"), text},
                             {QStringLiteral("visible"), visible}});
}

// The texts that a person can read on the widget and everything in it: labels, buttons, tool tips, titles, menus
// and their actions.
QJsonArray textsOf(QWidget* root)
{
    QJsonArray texts;
    addText(texts, keyOf(root, root), "windowTitle", root->windowTitle(), true);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString key = keyOf(widget, root);
        const bool visible = widget == root || widget->isVisibleTo(root);
        if (auto* label = qobject_cast<QLabel*>(widget))
            addText(texts, key, "text", label->text(), visible);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            addText(texts, key, "text", button->text(), visible);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            addText(texts, key, "placeholderText", edit->placeholderText(), visible);
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            addText(texts, key, "title", group->title(), visible);
        if (auto* menu = qobject_cast<QMenu*>(widget))
            addText(texts, key, "title", menu->title(), visible);
        addText(texts, key, "toolTip", widget->toolTip(), visible);
    }
    // An action shows its text in a menu; on a button the button's text and tool tip are the ones read above.
    for (QAction* action : root->findChildren<QAction*>()) {
        bool inMenu = false;
        for (QWidget* widget : action->associatedWidgets())
            inMenu = inMenu || qobject_cast<QMenu*>(widget);
        if (inMenu && !action->isSeparator())
            addText(texts, keyOf(action, root), "text", action->text(), action->isVisible());
    }
    return texts;
}

// The texts of the registered message dialogs, by id: title, text and buttons.
QJsonArray messageTexts()
{
    QJsonArray texts;
    for (const UiCommons::MessageDialogTemplate& message : UiCommons::MessageDialogTemplate::getRegisteredTemplates()) {
        addText(texts, message.id, "title", message.title, true);
        addText(texts, message.id, "text", message.text, true);
        for (std::size_t i = 0; i < message.buttons.size(); ++i) {
            addText(texts, message.id + QStringLiteral("/button[%1]").arg(i), "text", message.buttons[i].text, true);
        }
    }
    return texts;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool savePicture(QWidget* widget, const QString& path)
{
    const bool saved = widget->grab().save(path);
    if (!saved)
        say(QStringLiteral("cannot write %1").arg(path));
    return saved;
}

QWidget* mainWindow()
{
    return qobject_cast<QWidget*>(Core::ObjectsPool::getInstance().find(QStringLiteral("ShellUi::MainWindow"), false));
}

// Calls the trigger, which shows a modal dialog and returns when it is closed: a timer in the dialog's event
// loop hands the dialog to the function once it is on the screen, then closes it with its escape (or reject)
// answer. False when no dialog came, or it did not reach the screen before the deadline.
bool withModalDialog(const std::function<void()>& trigger, const QDeadlineTimer& deadline,
                     const std::function<void(QWidget*)>& look)
{
    bool seen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        seen = dialog->windowHandle() && dialog->windowHandle()->isExposed();
        if (!seen && !deadline.hasExpired())
            return;
        watcher.stop();
        if (seen)
            look(dialog);
        if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
    });
    watcher.start(100);
    trigger();
    return seen;
}

// The entry of the language menu that starts a change: another language than the one in effect.
QAction* otherLanguageEntry(QWidget* window)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        QMenu* menu = action->menu();
        if (!menu)
            continue;
        QAction* english = nullptr;
        QAction* unchecked = nullptr;
        for (QAction* entry : menu->actions()) {
            if (entry->text() == QStringLiteral("English (English)"))
                english = entry;
            else if (!entry->isChecked() && !unchecked)
                unchecked = entry;
        }
        if (english)
            return english->isChecked() ? unchecked : english;
    }
    return nullptr;
}

// The texts of the progress page's labels that show.
QStringList progressTexts(QWidget* window)
{
    QStringList texts;
    auto* page = window->findChild<QWidget*>(QStringLiteral("progress_page_widget"));
    if (!page || !page->isVisible())
        return texts;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

int probe(const QString& catalogue, const QString& planning, const QString& output)
{
    const QDeadlineTimer deadline(probe_limit_ms);
    QDir().mkpath(output);
    if (Core::SingleInstanceController::start() != 0) {
        say(QStringLiteral("another instance runs"));
        return 2;
    }
    Core::Translations& translations = Core::Translations::getInstance();
    if (!translations.setTranslation(catalogue) || !translations.install()) {
        say(QStringLiteral("cannot install the catalogue \"%1\"").arg(catalogue));
        return 2;
    }

    QStringList arguments = {QStringLiteral("-f"), QStringLiteral("Editor")};
    if (!planning.isEmpty())
        arguments << QStringLiteral("-d") << planning;
    auto loader = std::make_unique<Core::FlavourLoader>();
    loader->loadFlavour(arguments);
    // The progress page shows while the planning opens: its texts as they come, and its picture with the first.
    const QString target =
        planning.isEmpty() ? QStringLiteral("start_page_widget") : QStringLiteral("document_page_widget");
    QStringList progress;
    bool written = true;
    const auto targetShown = [&] {
        QWidget* window = mainWindow();
        auto* pages = window ? window->findChild<QStackedWidget*>(QStringLiteral("pages_stack")) : nullptr;
        if (!pages || !window->isVisible() || !pages->currentWidget())
            return false;
        for (const QString& text : progressTexts(window)) {
            if (progress.contains(text))
                continue;
            if (progress.isEmpty())
                written = savePicture(window, output + QStringLiteral("/ProgressPage.png")) && written;
            progress << text;
        }
        return pages->currentWidget()->objectName() == target;
    };
    if (!waitFor(targetShown, deadline)) {
        say(QStringLiteral("the page %1 did not show").arg(target));
        return 3;
    }
    QWidget* window = mainWindow();
    // The side panel and the views fill in from the event loop: until the texts stay as they are for a while.
    QJsonArray texts = textsOf(window);
    int steady = 0;
    while (steady < 6) {
        if (deadline.hasExpired()) {
            say(QStringLiteral("the main window's texts did not settle"));
            return 3;
        }
        pause(500);
        const QJsonArray now = textsOf(window);
        steady = now == texts ? steady + 1 : 0;
        texts = now;
    }
    written = writeFile(output + QStringLiteral("/MainWindow.json"), QJsonDocument(texts).toJson()) && written;
    written = savePicture(window, output + QStringLiteral("/MainWindow.png")) && written;

    QJsonObject dialogs;
    const auto lookAt = [&](const QString& name) {
        return [&, name](QWidget* dialog) {
            dialogs.insert(name, textsOf(dialog));
            written = savePicture(dialog, output + QStringLiteral("/%1.png").arg(name)) && written;
        };
    };
    if (planning.isEmpty()) {
        // Qt's own file dialog, whose labels and buttons Qt's catalogue translates.
        auto* archive = window->findChild<QAbstractButton*>(QStringLiteral("open_archive_button"));
        if (!archive ||
            !withModalDialog([archive] { archive->click(); }, deadline, lookAt(QStringLiteral("OpenArchive")))) {
            say(QStringLiteral("the file dialog of an archived planning did not show"));
            written = false;
        }
    } else {
        dialogs.insert(QStringLiteral("Messages"), messageTexts());
        auto* about = window->findChild<QAction*>(QStringLiteral("help_about_action"));
        if (!about ||
            !withModalDialog([about] { about->trigger(); }, deadline, lookAt(QStringLiteral("AboutDialog")))) {
            say(QStringLiteral("the about box did not show"));
            written = false;
        }
        QAction* language = otherLanguageEntry(window);
        if (!language || !withModalDialog([language] { language->trigger(); }, deadline,
                                          lookAt(QStringLiteral("RestartQuestion")))) {
            say(QStringLiteral("the restart question did not show"));
            written = false;
        }
        written = writeFile(output + QStringLiteral("/Progress.json"),
                            QJsonDocument(QJsonArray::fromStringList(progress)).toJson()) &&
                  written;
    }
    written = writeFile(output + QStringLiteral("/Dialogs.json"), QJsonDocument(dialogs).toJson()) && written;

    loader.reset();
    Core::SingleInstanceController::stop();
    return written ? 0 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    QApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral("2.2.0.115"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        say(QStringLiteral(
            "usage: EditorAppLanguageProbe <catalogue or \"\"> <planning file or \"\"> <output folder>"));
        return 1;
    }
    Logger::start(Core::PathProvider::getDataDirectoryPath(QStringLiteral("Logs")), QStringLiteral("INFO"));
    return probe(arguments.at(1), arguments.at(2), arguments.at(3));
}
