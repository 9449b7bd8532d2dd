// Further processes for the leftover tests, saves of other instances reduced to what races:
// "fragments <folder> <ms>" adds fragments to a project store whose temporary files go into folder, and makes
// hidden copies there, as a save does, for at least <ms> and at least a few hundred fragments, and prints how many
// failed or lost their file; "cleanup <folder> <ms>" runs the leftover clean-up over folder again and again, as
// every save does when it starts, until the writer is done. On a slow machine (a sanitizer build under load) the
// writer then still races the clean-up long enough.
// "save <target> <count>" saves a planning with a new mesh to target count times and prints how many failed;
// "hang <target>" starts such a save and stops for good once the save has its copy and a temporary fragment file
// in its folder beside target, after printing "saving".
// "colleague <target> <uid> <gid> <group>" is a colleague's program: as that user (switched to when it differs, in
// the group as well as its own), it opens the planning at target, moves its implant, prints "loaded", and saves it
// once a line arrives on its input; it prints "waiting" when the save waits for the planning's lock, and at the end
// "saved <revision>" or "refused <error code>".
// "save-without-modes <target>" saves once as "save" does where every change of a file's mode or owner is refused
// as a file system that keeps none refuses it (ENOSYS, as FAT through FUSE answers), and prints the same; it prints
// "unconfined" and saves nothing where the system offers no such filter.
// "race-at-the-rename <target>" opens the planning at target twice, on a file system that keeps no locks and cannot
// exchange two files (renameat2 refuses RENAME_EXCHANGE with EINVAL, as exFAT through FUSE does): the first program's
// save lets the second one's save run just before it puts its copy in the planning's place. It prints for the second
// save and then the first "<which> saved <revision>" or "<which> refused <error code> <cause>", then "head <revision>"
// of the file at target; "unconfined" where the system offers no such filter.
#include "PlanningFixture.h"

#include "Core/IProgress.h"
#include "Loading/Loading.h"
#include "Model/Dom/Implant.h"
#include "Saving/Saver.h"
#include "Saving/internal/SaveContext.h"
#include "Saving/internal/SaveLeftovers.h"
#include "Utilities/FileReplacement.h"
#include "VekUtility/FileLock.h"
#include "testsupport/SystemCallFilter.h"
#include "vek/math3d/Matrix.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QUuid>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>

#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Whether a hidden copy made as a save makes it is still the file under its name once written.
bool makeCopy(const std::string& folder)
{
    const std::string path =
        folder + "/." + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".vantorel";
    const vek::FileLock lock = vek::FileLock::CreateExclusive(path, 0600);
    if (!lock.IsHeld())
        return false;
    const bool written = ::write(lock.GetDescriptor(), "copy", 4) == 4;
    struct stat held
    {
    };
    struct stat named
    {
    };
    const bool kept = ::fstat(lock.GetDescriptor(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                      held.st_ino == named.st_ino && held.st_dev == named.st_dev;
    ::unlink(path.c_str());
    return written && kept;
}

int raceFragments(const std::string& folder, qint64 duration)
{
    QElapsedTimer timer;
    timer.start();
    auto store = std::make_shared<vek::SQLite3FragmentStore>(folder + "/store.db", folder + "/",
                                                             vek::SQLite3FragmentStore::OpenMode::CreateOrOpen);
    int count = 0;
    int failed = 0;
    std::string firstError;
    while (timer.elapsed() < duration || count + failed < 300) {
        try {
            vek::FragmentBuilder builder = store->AddFragment("text/plain");
            builder.GetOutputStream() << "fragment " << ++count;
            builder.Bake();
            if (count % 4 == 0 && !makeCopy(folder))
                throw std::runtime_error("a hidden copy was lost");
        } catch (const std::exception& exception) {
            if (failed++ == 0)
                firstError = exception.what();
        }
    }
    std::ofstream(folder + "/writer-done") << "done";
    std::cout << count << " " << failed << " " << firstError << std::endl;
    return 0;
}

// Stops the save for good once a fragment's temporary file lies beside the target.
class StoppingProgress : public SavingTest::ScriptedProgress
{
public:
    explicit StoppingProgress(const QString& folder) : m_folder(folder) {}

    void advance(qint64 units) override
    {
        SavingTest::ScriptedProgress::advance(units);
        static const QRegularExpression fragment(QStringLiteral("^\\.[0-9a-f]{64}$"));
        for (const QString& folder : QDir(m_folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            for (const QString& name : QDir(m_folder + '/' + folder).entryList(QDir::Files | QDir::Hidden)) {
                if (fragment.match(name).hasMatch()) {
                    std::cout << "saving" << std::endl;
                    for (;;)
                        ::pause();
                }
            }
        }
    }

private:
    QString m_folder;
};

int save(const QString& target, int count, std::shared_ptr<Core::IProgress> progress)
{
    SavingTest::PlanningFixture planning;
    Saving::Saver saver;
    int failed = 0;
    for (int index = 0; index < count; ++index) {
        planning.implant->setTransform(vek::Matrix<double>::Translate(double(index), 0.0, 0.0));
        planning.implant->setMeshes({SavingTest::makeTetrahedron(float(index))}, false, {}, true);
        if (!saver.save(target, planning.document, progress))
            ++failed;
    }
    std::cout << count - failed << " " << failed << std::endl;
    return 0;
}

// Says when the save waits for the planning's lock.
class TellingProgress : public SavingTest::ScriptedProgress
{
public:
    void setDescription(const QString& description) override
    {
        SavingTest::ScriptedProgress::setDescription(description);
        if (description.startsWith(QLatin1String("Waiting for another program")))
            std::cout << "waiting" << std::endl;
    }
};

bool becomeUser(uid_t user, gid_t group, gid_t team)
{
    if (::geteuid() == user)
        return true;
    const gid_t groups[] = {team};
    return ::setgroups(1, groups) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0;
}

// Opens the planning at target into document and puts its implant at the given height; false after saying why.
bool openAndMoveImplant(const QString& target, Model::Document& document, double height)
{
    if (!Loading::load(target, document, std::make_shared<SavingTest::ScriptedProgress>())) {
        std::cerr << "cannot open " << target.toStdString() << std::endl;
        return false;
    }
    for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
        if (auto* implant = qobject_cast<Model::Dom::Implant*>(item.get()))
            implant->setTransform(vek::Matrix<double>::Translate(0.0, 0.0, height));
    }
    return true;
}

int colleague(const QString& target, uid_t user, gid_t group, gid_t team)
{
    if (!becomeUser(user, group, team)) {
        std::cerr << "cannot become user " << user << ": " << std::strerror(errno) << std::endl;
        return 3;
    }
    Model::Document document;
    if (!openAndMoveImplant(target, document, 7.0))
        return 4;
    std::cout << "loaded" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    const auto progress = std::make_shared<TellingProgress>();
    if (Saving::Saver().save(target, document, progress))
        std::cout << "saved " << document.getStoredRevision().toStdString() << std::endl;
    else
        std::cout << "refused " << progress->getErrorCode() << " " << progress->getErrorMessage().toStdString()
                  << std::endl;
    document.setClosed();
    return 0;
}

// A save on a file system that keeps no locks, which runs beforeReplace once just before it puts its copy in place.
class RacedSaver : public Saving::Saver
{
public:
    mutable std::function<void()> beforeReplace;

protected:
    int lockFile(int) const override { return ENOLCK; }

    bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, Replacement replacement,
                            const Utilities::RenameFunction& exchange, QString& error) const override
    {
        if (beforeReplace)
            std::exchange(beforeReplace, nullptr)();
        return Saving::Saver::replaceProjectFile(temporaryPath, targetPath, replacement, exchange, error);
    }
};

void tellSave(const char* which, bool saved, const Model::Document& document, const Core::IProgress& progress)
{
    if (saved)
        std::cout << which << " saved " << document.getStoredRevision().toStdString() << std::endl;
    else
        std::cout << which << " refused " << progress.getErrorCode() << " " << progress.getErrorMessage().toStdString()
                  << std::endl;
}

int raceAtTheRename(const QString& target)
{
    if (!TestSupport::refuseSystemCallFlags(__NR_renameat2, 4, RENAME_EXCHANGE, EINVAL)) {
        std::cout << "unconfined" << std::endl;
        return 0;
    }
    Model::Document first;
    Model::Document second;
    if (!openAndMoveImplant(target, first, 3.0) || !openAndMoveImplant(target, second, 5.0))
        return 4;
    RacedSaver firstSaver;
    RacedSaver secondSaver;
    const auto firstProgress = std::make_shared<SavingTest::ScriptedProgress>();
    const auto secondProgress = std::make_shared<SavingTest::ScriptedProgress>();
    firstSaver.beforeReplace = [&] {
        tellSave("second", secondSaver.save(target, second, secondProgress), second, *secondProgress);
    };
    tellSave("first", firstSaver.save(target, first, firstProgress), first, *firstProgress);
    std::cout << "head " << Saving::internal::readHeadRevision(target).ToString() << std::endl;
    first.setClosed();
    second.setClosed();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0.115"));
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("save") && arguments.size() == 4)
        return save(arguments[2], arguments[3].toInt(), std::make_shared<SavingTest::ScriptedProgress>());
    if (mode == QLatin1String("colleague") && arguments.size() == 6)
        return colleague(arguments[2], arguments[3].toUInt(), arguments[4].toUInt(), arguments[5].toUInt());
    if (mode == QLatin1String("race-at-the-rename") && arguments.size() == 3)
        return raceAtTheRename(arguments[2]);
    if (mode == QLatin1String("save-without-modes") && arguments.size() == 3) {
        // As a file system that keeps no modes or owners refuses them.
        if (!TestSupport::refuseSystemCalls(
                {__NR_chmod, __NR_fchmod, __NR_fchmodat, __NR_chown, __NR_fchown, __NR_lchown, __NR_fchownat},
                ENOSYS)) {
            std::cout << "unconfined" << std::endl;
            return 0;
        }
        return save(arguments[2], 1, std::make_shared<SavingTest::ScriptedProgress>());
    }
    if (mode == QLatin1String("hang") && arguments.size() == 3)
        return save(arguments[2], 1, std::make_shared<StoppingProgress>(QFileInfo(arguments[2]).absolutePath()));
    if (arguments.size() != 4)
        return 2;
    const std::string folder = argv[2];
    const qint64 duration = std::stoll(argv[3]);
    if (mode == QLatin1String("fragments"))
        return raceFragments(folder, duration);
    if (mode != QLatin1String("cleanup"))
        return 2;
    // The cap keeps a writer that never starts from holding the test up.
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(folder + "/writer-done") && timer.elapsed() < 50000)
        Saving::internal::removeSaveLeftovers(QString::fromStdString(folder), {});
    return 0;
}
