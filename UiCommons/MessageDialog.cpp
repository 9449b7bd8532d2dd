#include "UiCommons/MessageDialog.h"

#include "UiCommons/WrappingLabel.h"
#include "UiCommons/internal/HeldKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace UiCommons {

namespace {

const char* const MessageBoxStyleSheet = ":/QSS/MessageBox.qss";
const char* const PrimaryButtonStyleSheet = ":/QSS/PrimaryButton.qss";

QString readResourceText(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString pictureOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral(":/Icons/Information.svg");
    case QMessageBox::Warning:
        return QStringLiteral(":/Icons/Warning.svg");
    case QMessageBox::Critical:
        return QStringLiteral(":/Icons/Critical.svg");
    case QMessageBox::Question:
        return QStringLiteral(":/Icons/Question.svg");
    default:
        return QString();
    }
}

// The message box's label of that name that its layout holds: one it gave up may still wait for its deletion.
QLabel* laidOutLabel(const QMessageBox& box, const QGridLayout& grid, const QString& name)
{
    for (QLabel* label : box.findChildren<QLabel*>(name, Qt::FindDirectChildrenOnly)) {
        if (grid.indexOf(label) >= 0)
            return label;
    }
    return nullptr;
}

// Shows the label's text, format and interaction in the stand-in, made at the first need, at the label's place in
// the grid; the label hides. Without the label the stand-in hides.
void standIn(QMessageBox& box, QGridLayout& grid, const QString& name, UiCommons::WrappingLabel*& standInLabel)
{
    QLabel* label = laidOutLabel(box, grid, name);
    if (!label) {
        if (standInLabel)
            standInLabel->hide();
        return;
    }
    if (!standInLabel) {
        standInLabel = new UiCommons::WrappingLabel(&box);
        standInLabel->setObjectName(name);
    }
    standInLabel->setTextFormat(label->textFormat());
    standInLabel->setText(label->text());
    standInLabel->setTextAlignment(label->alignment());
    standInLabel->setTextInteractionFlags(label->textInteractionFlags());
    standInLabel->setOpenExternalLinks(label->openExternalLinks());
    standInLabel->setFocusPolicy(label->focusPolicy());
    standInLabel->setContentsMargins(label->contentsMargins());
    if (grid.indexOf(standInLabel) < 0) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid.getItemPosition(grid.indexOf(label), &row, &column, &rowSpan, &columnSpan);
        grid.addWidget(standInLabel, row, column, rowSpan, columnSpan);
    }
    label->hide();
    standInLabel->show();
}

bool isAnsweringKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape;
}

int standardButtonPriority(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Help:
        return 1000;
    case QMessageBox::RestoreDefaults:
        return 2000;
    case QMessageBox::NoToAll:
        return 3000;
    case QMessageBox::Abort:
        return 4000;
    case QMessageBox::Discard:
        return 5000;
    case QMessageBox::No:
        return 6000;
    case QMessageBox::Cancel:
        return 7000;
    case QMessageBox::Close:
        return 8000;
    case QMessageBox::Ignore:
        return 9000;
    case QMessageBox::Reset:
        return 10000;
    case QMessageBox::SaveAll:
        return 11000;
    case QMessageBox::YesToAll:
        return 12000;
    case QMessageBox::Retry:
        return 13000;
    case QMessageBox::Save:
        return 14000;
    case QMessageBox::Open:
        return 15000;
    case QMessageBox::Apply:
        return 16000;
    case QMessageBox::Yes:
        return 17000;
    case QMessageBox::Ok:
        return 18000;
    case QMessageBox::NoButton:
        return 19000;
    default:
        return 0;
    }
}

int rolePriority(QMessageBox::ButtonRole role)
{
    switch (role) {
    case QMessageBox::HelpRole:
        return 1;
    case QMessageBox::DestructiveRole:
        return 2;
    case QMessageBox::NoRole:
        return 3;
    case QMessageBox::RejectRole:
        return 4;
    case QMessageBox::ResetRole:
        return 5;
    case QMessageBox::ActionRole:
        return 6;
    case QMessageBox::ApplyRole:
        return 7;
    case QMessageBox::YesRole:
        return 8;
    case QMessageBox::AcceptRole:
        return 9;
    default:
        return 0;
    }
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent) : QMessageBox(parent)
{
    watchKeys();
}

MessageDialog::MessageDialog(const QString& text, Icon icon, QWidget* parent)
    : QMessageBox(icon, parent ? parent->windowTitle() : getDefaultTitle(icon), text, NoButton, parent)
{
    watchKeys();
}

MessageDialog::MessageDialog(const QString& title, const QString& text, Icon icon, QWidget* parent)
    : QMessageBox(icon, title, text, NoButton, parent)
{
    watchKeys();
}

MessageDialog::MessageDialog(const QString& title, const QString& text, Icon icon, StandardButton button,
                             QWidget* parent)
    : QMessageBox(icon, title, text, button, parent)
{
    setDefaultButton(button);
    watchKeys();
}

MessageDialog::MessageDialog(const QString& title, const QString& text, const QString& informativeText, Icon icon,
                             StandardButtons buttons, StandardButton defaultButton, QWidget* parent,
                             Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags)
{
    setInformativeText(informativeText);
    setDefaultButton(defaultButton);
    watchKeys();
}

MessageDialog::~MessageDialog()
{
    // The focus leaves the buttons as the message box deletes them, when the members the watch resets are gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MessageDialog::setId(const QString& id)
{
    m_id = id;
}

QString MessageDialog::getId() const
{
    return m_id;
}

void MessageDialog::setCallbacks(const Callback& beforeExec, const Callback& afterExec)
{
    m_beforeExec = beforeExec;
    m_afterExec = afterExec;
}

int MessageDialog::exec()
{
    if (m_beforeExec && !m_beforeExec(*this))
        return -1;
    const int result = QMessageBox::exec();
    if (m_afterExec && !m_afterExec(*this))
        return -1;
    return result;
}

void MessageDialog::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    updateStyle();
    // After the message box's own show, which may add its Ok button; filtering again changes nothing.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->installEventFilter(this);
    showTextsInStandIns();
}

void MessageDialog::hideEvent(QHideEvent* event)
{
    // A stroke, and a release waiting to answer, end with the show.
    m_pressed = PressedKey();
    m_releaseCheck.stop();
    QMessageBox::hideEvent(event);
}

void MessageDialog::changeEvent(QEvent* event)
{
    QMessageBox::changeEvent(event);
    // The message box has sized itself anew, measuring its own labels.
    const QEvent::Type type = event->type();
    if (m_textLabel && isVisible() &&
        (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::ApplicationFontChange))
        fitToTexts();
}

bool MessageDialog::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // As above: the message box sizes itself at every layout request.
    if (event->type() == QEvent::LayoutRequest && m_textLabel && isVisible())
        fitToTexts();
    return handled;
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    if (!isAnsweringKey(event->key())) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    event->accept();
    takeKey(*event, this);
}

void MessageDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (!isAnsweringKey(event->key())) {
        QMessageBox::keyReleaseEvent(event);
        return;
    }
    event->accept();
    takeKey(*event, this);
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        isAnsweringKey(static_cast<QKeyEvent*>(event)->key()) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        takeKey(*static_cast<QKeyEvent*>(event), watched);
        return true;
    }
    return QMessageBox::eventFilter(watched, event);
}

void MessageDialog::watchKeys()
{
    m_releaseCheck.setSingleShot(true);
    m_releaseCheck.setInterval(0);
    connect(&m_releaseCheck, &QTimer::timeout, this, &MessageDialog::answerReleased);
    // Made now at the latest, so that it has seen the keys pressed before the box shows.
    internal::HeldKeys::application();
    // A press is forgotten when the focus moves within the box or leaves it: its release is meant for neither place.
    // The focus coming in as the box's window becomes active keeps it: the press was made on the box.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old && old->window() == this) || !now || now->window() != this)
            m_pressed = PressedKey();
    });
}

void MessageDialog::takeKey(const QKeyEvent& event, QObject* receiver)
{
    internal::HeldKeys& heldKeys = internal::HeldKeys::application();
    if (event.type() == QEvent::KeyPress) {
        if (m_pressed.releasedAt && event.key() == m_pressed.key && event.timestamp() == *m_pressed.releasedAt) {
            // The release was a repeat's: the key is still held.
            m_pressed.releasedAt.reset();
            m_releaseCheck.stop();
            return;
        }
        if (heldKeys.isRepeat(event))
            return;
        // A deliberate press: the waiting release was the final one of the stroke before.
        if (m_pressed.releasedAt) {
            answerReleased();
            return;
        }
        m_pressed = {event.key(), event.modifiers(), event.text(), receiver, event.timestamp(), std::nullopt};
        return;
    }
    if (event.key() != m_pressed.key || m_pressed.releasedAt)
        return;
    if (heldKeys.isRepeat(event)) {
        // A repeat whose press came first, and was the one taken for the stroke's: the key was held before the box.
        if (event.timestamp() != 0 && event.timestamp() == m_pressed.pressedAt)
            m_pressed = PressedKey();
        return;
    }
    // At the release, unlike Qt's dialog, which takes Return at the press: a box answered at the press closes with the
    // key still down, and its repeats and release go on to whatever comes next.
    m_pressed.releasedAt = event.timestamp();
    if (event.timestamp() == 0)
        answerReleased();
    else
        // Where the server could not say that the key is still down, a repeat's press, which X sends right behind its
        // release, is looked for among the key events at hand.
        m_releaseCheck.start();
}

void MessageDialog::answerReleased()
{
    m_releaseCheck.stop();
    if (m_pressed.releasedAt)
        answer(std::exchange(m_pressed, PressedKey()));
}

void MessageDialog::answer(const PressedKey& pressed)
{
    if (pressed.key == Qt::Key_Space) {
        if (auto* button = qobject_cast<QAbstractButton*>(pressed.receiver.data()))
            button->click();
        return;
    }
    // The message box's own handling of the press: the default button (which a focused button becomes), the escape
    // button, or nothing, as the modifiers and the buttons say.
    QKeyEvent press(QEvent::KeyPress, pressed.key, pressed.modifiers, pressed.text);
    QMessageBox::keyPressEvent(&press);
}

void MessageDialog::showTextsInStandIns()
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    standIn(*this, *grid, QStringLiteral("qt_msgbox_label"), m_textLabel);
    standIn(*this, *grid, QStringLiteral("qt_msgbox_informativelabel"), m_informativeLabel);
    if (m_textLabel)
        fitToTexts();
}

void MessageDialog::fitToTexts()
{
    // The message box's own limits: half the screen at most 500 pixels for a line, and its title.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    const int screenWidth = (screen ? screen : this->screen())->availableGeometry().width();
    const int hardLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int softLimit = std::min(screenWidth / 2, 500);
    const auto minimumWidth = [this] {
        layout()->activate();
        return layout()->totalMinimumSize().width();
    };
    // The cause below wraps anywhere: only the text decides between one line and the soft limit.
    m_textLabel->setWordWrap(false);
    int width = minimumWidth();
    if (width > softLimit) {
        m_textLabel->setWordWrap(true);
        width = std::max(softLimit, minimumWidth());
    }
    const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
    width = std::max(width, std::min(titleMetrics.horizontalAdvance(windowTitle()) + 50, hardLimit));
    layout()->activate();
    setFixedSize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                      : layout()->totalMinimumSize().height());
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void MessageDialog::updateStyle()
{
    if (styleSheet().isEmpty())
        setStyleSheet(readResourceText(MessageBoxStyleSheet));

    QAbstractButton* primary = getPrimaryButton();
    if (primary != m_styledPrimaryButton) {
        if (m_styledPrimaryButton && buttons().contains(m_styledPrimaryButton.data()))
            m_styledPrimaryButton->setStyleSheet(QString());
        m_styledPrimaryButton = nullptr;
        if (primary && primary->styleSheet().isEmpty()) {
            primary->setStyleSheet(readResourceText(PrimaryButtonStyleSheet));
            m_styledPrimaryButton = primary;
        }
    }

    for (QAbstractButton* button : buttons())
        button->setMinimumWidth(button->sizeHint().width());

    if (icon() != m_appliedIcon) {
        m_appliedIcon = icon();
        const QString picture = pictureOf(m_appliedIcon);
        if (!picture.isEmpty())
            setIconPixmap(QPixmap(picture));
    }
}

QAbstractButton* MessageDialog::getPrimaryButton() const
{
    QList<QAbstractButton*> candidates = buttons();
    if (candidates.isEmpty())
        return nullptr;
    const QAbstractButton* defaultPushButton = defaultButton();
    auto score = [this](QAbstractButton* button) {
        return standardButtonPriority(standardButton(button)) + rolePriority(buttonRole(button));
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [defaultPushButton, &score](QAbstractButton* left, QAbstractButton* right) {
                         const bool leftDefault = left == defaultPushButton;
                         const bool rightDefault = right == defaultPushButton;
                         if (leftDefault != rightDefault)
                             return leftDefault;
                         return score(left) > score(right);
                     });
    return candidates.front();
}

QString MessageDialog::getDefaultTitle(Icon icon)
{
    switch (icon) {
    case Information:
        return tr("Information");
    case Warning:
        return tr("Warning");
    case Critical:
        return tr("Error");
    case Question:
        return tr("Question");
    default:
        return tr("Message");
    }
}

} // namespace UiCommons
