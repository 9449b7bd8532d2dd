/*
 * Takes one order through the shell against a loopback service: it is opened from the cloud,
 * edited, saved to a file, reverted, edited again and approved. Operations of the document
 * controller go through finishes(), which starts them and runs the event loop until they report
 * their end, and moveImplant() makes the edits between them. The steps share one document and
 * build on the state the step before has left, so their order can't be changed freely.
 */
#include "ShellHarness.h"

#include "ShellUi/DocumentController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/OrderApprovedDialog.h"

#include "Actions/SetTransformAction.h"

#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/VantorelGuide.h"

#include "testsupport/EventLoop.h"
#include "testsupport/MessageDialogRecorder.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ShellUiTest::ShellHarness;
using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

const QString main_road_order = QStringLiteral("42");
const QString finish_approval_page = QStringLiteral("https://portal.example/orders/42/finish");

// Searches the index anew on each call, so that the test can keep an id over a revert instead of a
// pointer to an object of the earlier contents. Null if no implant has the id.
std::shared_ptr<Model::Dom::Implant> implantWithId(Model::Document& document, const vantorel::Uuid& id)
{
    for (const auto& implant : document.getIndex().findAll<Model::Dom::Implant>()) {
        if (implant->getId() == id)
            return implant;
    }
    return nullptr;
}

// One gesture of the user: the implant moved by a millimetre along x, as an undoable action with its positions on
// the panoramic curve.
void moveImplant(Model::Document& document, const std::shared_ptr<Model::Dom::Implant>& implant)
{
    const auto curves = document.getIndex().findAll<Model::Dom::PanoramicCurve>();
    ASSERT_FALSE(curves.empty());
    const std::shared_ptr<const Model::Dom::PanoramicCurve> curve = *curves.begin();
    const vek::Matrix<double> before = implant->getTransform();
    const vek::Point<double, 3> platform = implant->getPlatformPoint();
    // Shifted by the same 1.0 along x as the matrix given to the action, so that the position on
    // the curve and the transform describe one move.
    const vek::Point<double, 3> moved(platform[0] + 1.0, platform[1], platform[2]);
    const double oldPosition = Model::Dom::Screw::calculatePositionOnCurve(curve, platform);
    const double newPosition = Model::Dom::Screw::calculatePositionOnCurve(curve, moved);
    // A negative new position ends this helper before the action is performed. The assertion
    // returns from the helper alone; the calling test goes on.
    ASSERT_GE(newPosition, 0.0);
    EXPECT_TRUE(Actions::SetTransformAction(std::static_pointer_cast<Model::Dom::Screw>(implant), before,
                                            vek::Matrix<double>::Translate(1, 0, 0) * before, oldPosition, newPosition,
                                            false)
                    .perform());
}

// Waits for the end of the document controller's operation that the function starts.
bool finishes(ShellUi::DocumentController& controller, const std::function<bool()>& start)
{
    // The spy has to listen before the start, or an operation that ends within the start call
    // would go unseen.
    QSignalSpy finished(&controller, &ShellUi::DocumentController::operationFinished);
    if (!start())
        return false;
    // Both conditions count: a signal emitted while the controller still reports an operation is
    // not yet the end for the next step.
    TestSupport::runEventLoopUntil([&] { return !finished.isEmpty() && !controller.isOperating(); }, 60000);
    // A wait that runs out leaves the spy empty and gives false, as do a second signal and a first
    // argument of false.
    return finished.size() == 1 && finished.at(0).at(0).toBool();
}

TEST(MainRoadTest, OpenMoveSaveRevertMoveAndApproveAgainstTheService)
{
    ShellHarness::setSaverInFlavour(true);
    ShellHarness shell;
    ShellHarness::setSaverInFlavour(true);
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    order.location = finish_approval_page;
    shell.service.setOrder(main_road_order, order);
    shell.service.setBlob(order.planningId, ShellHarness::sampleBytes());
    ASSERT_TRUE(shell.signIn(QString::fromLatin1(TestSupport::ServiceDefaults::Username),
                             QString::fromLatin1(TestSupport::ServiceDefaults::Password)));
    ShellUi::DocumentController& controller = shell.documentController();
    Model::Document& document = shell.document();

    ASSERT_TRUE(finishes(controller, [&] { return controller.openDocumentFromCloud(main_road_order); }));
    const auto implants = document.getIndex().findAll<Model::Dom::Implant>();
    ASSERT_FALSE(implants.empty());
    const vantorel::Uuid implantId = (*implants.begin())->getId();
    const vek::Matrix<double> served = (*implants.begin())->getTransform();

    moveImplant(document, implantWithId(document, implantId));
    EXPECT_TRUE(document.isModified());
    EXPECT_FALSE(controller.isGuidePresent()) << "moving a screw deletes the guides that hold it";
    // Saving clears the modified flag, yet the revert that follows goes back to the transform the
    // service gave, not to the saved one.
    ASSERT_TRUE(finishes(controller, [&] { return controller.saveDocumentToFile(); }));
    EXPECT_FALSE(document.isModified());

    {
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Yes")));
        ASSERT_TRUE(finishes(controller, [&] { return controller.revertChangesInDocument(); }));
        EXPECT_EQ(recorder.ids(), QStringList{"WM-2"});
    }
    ASSERT_TRUE(implantWithId(document, implantId));
    EXPECT_EQ(implantWithId(document, implantId)->getTransform(), served) << "the service's version is back";
    EXPECT_TRUE(controller.isGuidePresent());

    // The revert brought the guide back, so the second move has to remove it again. The approval
    // below is sent in this state, which is why it reaches the service with its flag false.
    moveImplant(document, implantWithId(document, implantId));
    EXPECT_FALSE(controller.isGuidePresent());
    ShellUiTest::UrlOpenerStandIn desktop(true);
    // Approval brings up two dialogs in turn, so the handler tells them apart by type: the
    // OrderApprovedDialog is answered through its accept button, the question before it with
    // "Approve".
    MessageDialogRecorder recorder([](QWidget& dialog) {
        if (auto* approved = qobject_cast<ShellUi::OrderApprovedDialog*>(&dialog))
            approved->findChild<QPushButton*>(QStringLiteral("accept_button"))->click();
        else
            ModalDialogDriver::clickButton(QStringLiteral("Approve"))(dialog);
    });
    ASSERT_TRUE(finishes(controller, [&] { return controller.approveAndUploadDocumentToCloud(); }));
    EXPECT_EQ(recorder.ids(), (QStringList{"UM-8", ""}));
    EXPECT_FALSE(document.isOpened());
    EXPECT_FALSE(shell.service.getCommits().empty()) << "the change was uploaded";
    ASSERT_EQ(shell.service.getApprovals().size(), 1u);
    EXPECT_EQ(shell.service.getApprovals().front().orderId, main_road_order);
    EXPECT_FALSE(shell.service.getApprovals().front().approved) << "without a guide: the refusal";
    EXPECT_EQ(desktop.offered(), QList<QUrl>{QUrl(finish_approval_page)});
}

} // namespace
