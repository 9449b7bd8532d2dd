#include "testsupport/PictureWait.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Fills itself with the colour that the paint's number gives it.
class PaintedInTurn : public QWidget
{
public:
    explicit PaintedInTurn(std::function<QColor(int paint)> colour) : m_colour(std::move(colour)) { resize(40, 30); }

    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour(++m_paints)); }

private:
    std::function<QColor(int)> m_colour;
    int m_paints = 0;
};

bool isRed(const QImage& picture)
{
    return picture.pixel(picture.width() / 2, picture.height() / 2) == qRgb(255, 0, 0);
}

// What the event loop brings later is waited for: the widget turns red from a timer, and the picture returned is red.
TEST(PictureWait, WaitsForWhatTheEventLoopPaintsLater)
{
    bool turned = false;
    PaintedInTurn widget([&turned](int) { return turned ? QColor(Qt::red) : QColor(Qt::white); });
    widget.show();
    QTimer::singleShot(300, &widget, [&turned] { turned = true; });
    const QImage picture = TestSupport::grabWidgetUntil(widget, isRed);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(isRed(picture));
    EXPECT_EQ(picture.size(), widget.size());
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
}

// A picture that meets the condition on the widget's way to another one is not taken: only one that the next picture
// agrees with. Here every paint before the seventh changes colour, and three of them are red. Not shown, the widget
// paints for the pictures alone.
TEST(PictureWait, TakesAPictureOnlyWhenTheNextAgrees)
{
    PaintedInTurn widget([](int paint) {
        if (paint >= 7)
            return QColor(Qt::red);
        return paint % 2 == 1 ? QColor(Qt::red) : QColor(Qt::blue);
    });
    const QImage picture = TestSupport::grabWidgetUntil(widget, isRed);
    EXPECT_TRUE(isRed(picture));
    EXPECT_GE(widget.paints(), 8) << "returned before two pictures in a row agreed";
}

// At the time limit the last picture comes back, so that the test's own assertion fails on what was shown.
TEST(PictureWait, AtTheLimitReturnsTheLastPicture)
{
    PaintedInTurn widget([](int) { return QColor(Qt::white); });
    widget.show();
    QElapsedTimer clock;
    clock.start();
    const QImage picture = TestSupport::grabWidgetUntil(widget, isRed, 300);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    // A grab that gives no picture (a window not on a screen yet) meets no condition.
    EXPECT_TRUE(TestSupport::grabUntil([] { return QImage(); }, [](const QImage&) { return true; }, 100).isNull());
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
