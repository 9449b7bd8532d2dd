// The plainest Qt program with a window, for the start benchmark: it writes to the file that VEK_START_PROBE_OUTPUT
// names the monotonic time at which its window has painted its first frame, and ends.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <string>

namespace {

class PlainWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::darkGray);
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, this, [] {
            const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
            QFile file(qEnvironmentVariable("VEK_START_PROBE_OUTPUT"));
            if (file.open(QIODevice::Append))
                file.write(("views " + std::to_string(now) + "\n").c_str());
            QCoreApplication::exit(0);
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    PlainWindow window;
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
