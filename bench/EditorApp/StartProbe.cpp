// A module plug-in for the start benchmark, loaded by the program as its optional "Debug" module from a copy of the
// program's folder. It writes, to the file that VEK_START_PROBE_OUTPUT names, the monotonic time of each shown
// pane's first frame (with the pane's left edge), the time at which every shown pane has painted and, once the
// slice tasks have run, the resident memory; then it ends the program. It reads the program only from outside:
// events, the objects pool and /proc.
#include "Core/Module.h"
#include "Core/ObjectsPool.h"
#include "Core/TaskManager.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long long monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
}

bool isPane(const QObject* object)
{
    return std::strcmp(object->metaObject()->className(), "ViewPanes::ViewWidget") == 0;
}

class StartProbe : public Core::Module
{
public:
    void onStart(Core::FinishedFunction finished) override
    {
        m_output = qEnvironmentVariable("VEK_START_PROBE_OUTPUT");
        if (!m_output.isEmpty())
            qApp->installEventFilter(this);
        finished(true);
    }
    void onRestart(Core::FinishedFunction finished) override { finished(true); }
    void onStop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_viewsDrawn || !watched->isWidgetType() || !isPane(watched))
            return false;
        if (event->type() == QEvent::Hide)
            m_painted.remove(watched);
        else if (event->type() == QEvent::Paint)
            // The pane paints when the filter returns; the check runs after that paint was flushed.
            QTimer::singleShot(0, this, [this, pane = QPointer<QObject>(watched)] {
                if (pane)
                    onPanePainted(pane);
            });
        return false;
    }

private:
    void onPanePainted(QObject* pane)
    {
        if (m_viewsDrawn)
            return;
        if (!m_painted.contains(pane)) {
            const auto* widget = static_cast<QWidget*>(pane);
            write("pane " + std::to_string(widget->mapToGlobal(QPoint(0, 0)).x()) + " " +
                  std::to_string(monotonicNanoseconds()) + "\n");
        }
        m_painted.insert(pane);
        int shown = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!isPane(widget) || !widget->isVisible())
                continue;
            ++shown;
            if (!m_painted.contains(widget))
                return;
        }
        // The start page shows no pane; the document page shows two in its default layout.
        if (shown < 2)
            return;
        m_viewsDrawn = true;
        write("views " + std::to_string(monotonicNanoseconds()) + "\n");
        waitForSliceTasks();
    }

    void waitForSliceTasks()
    {
        auto* tasks = Core::ObjectsPool::getInstance().find<Core::TaskManager>(false);
        if (tasks && !tasks->getQueuedTasks().isEmpty()) {
            QTimer::singleShot(100, this, [this] { waitForSliceTasks(); });
            return;
        }
        if (tasks) {
            // Stopping waits for the tasks still running.
            tasks->stop();
            tasks->start();
        }
        write("settled " + std::to_string(monotonicNanoseconds()) + " rss_kib " + std::to_string(residentKiB()) + "\n");
        QCoreApplication::exit(0);
    }

    void write(const std::string& line)
    {
        QFile file(m_output);
        if (file.open(QIODevice::Append))
            file.write(line.c_str());
    }

    QString m_output;
    QSet<QObject*> m_painted;
    bool m_viewsDrawn = false;
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Module* createModule()
{
    return new StartProbe;
}
