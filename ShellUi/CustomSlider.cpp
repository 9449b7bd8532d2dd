#include "ShellUi/CustomSlider.h"

#include <QTimer>

namespace ShellUi {

namespace {

const int double_click_interval_ms = 400;

} // namespace

CustomSlider::CustomSlider(QWidget* parent) : QSlider(parent)
{
    connect(this, &QSlider::sliderPressed, this, &CustomSlider::onSliderClick);
}

CustomSlider::~CustomSlider() = default;

void CustomSlider::onSliderClick()
{
    // The mark stays until its own timer ends, so a third press within the window counts again.
    if (m_pressPending) {
        emit doubleClicked();
        return;
    }
    m_pressPending = true;
    QTimer::singleShot(double_click_interval_ms, this, &CustomSlider::onDoubleClickTimeout);
}

void CustomSlider::onDoubleClickTimeout()
{
    m_pressPending = false;
}

} // namespace ShellUi
