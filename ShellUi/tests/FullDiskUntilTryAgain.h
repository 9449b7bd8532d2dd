#pragma once

#include "testsupport/FileSizeLimit.h"
#include "testsupport/ModalDialogDriver.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace ShellUiTest {

// A user whose disk is too full for the planning at path until they answer "Try again" (the space is freed as they
// click it): each dialog gets the next answer, and every one after the last gets "Cancel". The space comes back at the
// latest when the object goes. Threads: the GUI thread.
class FullDiskUntilTryAgain
{
public:
    FullDiskUntilTryAgain(const QString& path, QStringList answers)
        : m_fullDisk(std::make_unique<TestSupport::FileSizeLimit>(static_cast<rlim_t>(QFileInfo(path).size() / 2))),
          m_answers(std::move(answers))
    {
    }

    // The answering for a dialog recorder; it uses this object, which must outlive it.
    TestSupport::ModalDialogDriver::Action answers()
    {
        return [this](QWidget& dialog) {
            if (m_answers.isEmpty()) {
                TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Cancel"))(dialog);
                return;
            }
            if (m_answers.first() == QLatin1String("Try again"))
                freeSpace();
            TestSupport::ModalDialogDriver::clickButton(m_answers.takeFirst())(dialog);
        };
    }

    void freeSpace() { m_fullDisk.reset(); }

private:
    std::unique_ptr<TestSupport::FileSizeLimit> m_fullDisk;
    QStringList m_answers;
};

} // namespace ShellUiTest
