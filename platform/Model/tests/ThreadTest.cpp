/*
 * Checks what happens when model objects are created and added to a document's index away from the
 * thread the document lives on. The first case follows one object from a worker to the queued
 * announcement, the second covers an object whose thread is neither the adder's nor the
 * document's, and the third has many workers linking and adding at once. Each case joins its
 * workers before checking results, so the checks need no locking, and the cases that expect
 * announcements then run the event loop by hand.
 */
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/ObjectIndex.h"
#include "testsupport/LogCapture4cplus.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(Threads, ObjectsBuiltOnAWorkerEndOnTheDocumentsThread)
{
    Model::Document document;
    Model::ObjectIndex objectIndex(document.getIndex());
    std::vector<QThread*> deliveredOn;
    // The document is the connection's context object, so a signal emitted on the worker is queued
    // to the document's thread. The vector is therefore touched on that thread alone.
    QObject::connect(
        &document.getIndex(), &Model::DocumentIndex::added, &document,
        [&deliveredOn](const std::shared_ptr<Model::Item>&) { deliveredOn.push_back(QThread::currentThread()); });

    std::shared_ptr<Model::Dom::Implant> implant;
    std::shared_ptr<Model::Dom::Planning> planning;
    QThread* workerThread = nullptr;
    bool added = false;
    std::thread worker([&] {
        workerThread = QThread::currentThread();
        planning = std::make_shared<Model::Dom::Planning>(nullptr);
        document.setPlanning(planning);
        implant = std::make_shared<Model::Dom::Implant>(nullptr);
        added = document.getIndex().add(implant);
    });
    worker.join();

    EXPECT_TRUE(added);
    // Guards the premise: were both threads the same, the affinity checks below would pass without
    // proving anything.
    EXPECT_NE(workerThread, document.thread());
    EXPECT_EQ(implant->thread(), document.thread());
    EXPECT_EQ(planning->thread(), document.thread());

    // The announcement made on the worker reaches receivers of the document's thread queued.
    EXPECT_TRUE(deliveredOn.empty());
    // The object index learns of additions through the event loop as well, so it lags behind the
    // document index until events are processed.
    EXPECT_FALSE(objectIndex.contains(std::shared_ptr<Model::Dom::Object>(implant)));
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, std::vector<QThread*>({document.thread()}));
    EXPECT_TRUE(objectIndex.contains(std::shared_ptr<Model::Dom::Object>(implant)));
}

TEST(Threads, AnItemLivingInAThirdThreadIsRefused)
{
    Model::Document document;
    std::shared_ptr<Model::Dom::Nerve> nerve;
    std::thread maker([&] { nerve = std::make_shared<Model::Dom::Nerve>(nullptr); });
    // Once joined, the maker can no longer hand its object over. Qt lets an object with a thread
    // be moved only from that thread, so the adder cannot move the nerve to the document's thread.
    maker.join();

    TestSupport::LogCapture4cplus log;
    // Starts as true so that the check below passes only if add really returned false.
    bool added = true;
    std::thread adder([&] { added = document.getIndex().add(nerve); });
    adder.join();

    EXPECT_FALSE(added);
    EXPECT_TRUE(document.getIndex().isEmpty());
    EXPECT_TRUE(log.contains("DocumentIndex: cannot add item " + nerve->getId().GetValue()));
}

TEST(Threads, LoaderThreadsBuildLinkAndAddConcurrently)
{
    Model::Document document;
    auto guideData = std::make_shared<vantorel::VantorelGuide>();
    const auto guide = std::make_shared<Model::Dom::VantorelGuide>(guideData);
    document.getIndex().add(guide);

    constexpr int threadCount = 8;
    constexpr int perThread = 20;
    // Failures are counted atomically on the workers and checked once on the test's thread.
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threadCount; ++thread) {
        workers.emplace_back([&] {
            for (int index = 0; index < perThread; ++index) {
                const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
                const auto space = std::make_shared<Model::Dom::RestorativeSpace>(nullptr);
                const auto tube = std::make_shared<Model::Dom::Tube>(nullptr);
                space->setScrew(implant);
                tube->setScrew(implant);
                // All the workers link their tubes to this one guide, which makes it the contended
                // object of the test.
                tube->setVantorelGuide(guide);
                for (const std::shared_ptr<Model::Item>& item :
                     {std::shared_ptr<Model::Item>(implant), std::shared_ptr<Model::Item>(space),
                      std::shared_ptr<Model::Item>(tube)}) {
                    if (!document.getIndex().add(item))
                        ++refused;
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    QCoreApplication::processEvents();

    EXPECT_EQ(refused.load(), 0);
    // One guide plus three items per round: 1 + 3 * 8 * 20 = 481.
    EXPECT_EQ(document.getIndex().size(), 1u + 3u * threadCount * perThread);
    // A link lost between two workers would leave fewer than 8 * 20 = 160 tubes here.
    EXPECT_EQ(guide->getTubes().size(), static_cast<std::size_t>(threadCount * perThread));
    EXPECT_EQ(guide->getScrews().size(), static_cast<std::size_t>(threadCount * perThread));
    for (const auto& implant : document.getIndex().findAll<Model::Dom::Implant>()) {
        EXPECT_EQ(implant->thread(), document.thread());
        // Has to be an assertion that stops the test, because the next line dereferences the
        // pointer.
        ASSERT_NE(implant->getRestorativeSpace(), nullptr);
        EXPECT_EQ(implant->getData().RestorativeSpaceId, implant->getRestorativeSpace()->getId());
    }
}

} // namespace
