// Pictures of the main window as a person sees it, for looking at (scripts/screenshots.sh runs this
// under Xvfb): expanded and compact lists, a full disc, a question over the window, the progress
// window during a run. Not a test: it judges nothing.
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "support/projectFixture.h"
#include "ui/ctlFancyList.h"
#include "ui/frmDialog.h"
#include "ui/frmMain.h"
#include "ui/frmProgress.h"
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

QString outFolder;

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QEventLoop wait;
        QTimer::singleShot(30, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

// The whole screen, so a window over another shows as it stands.
void shoot(const QString& name)
{
    settle();
    const QString file = outFolder + name + QStringLiteral(".png");
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

void addTitles(int count, float seconds)
{
    using namespace testSupport;
    for (int i = 0; i < count; ++i) {
        const auto source = recordedSource(QStringLiteral("/home/user/Videos/Holiday %1 & friends.mkv").arg(i + 1), seconds,
                                           {videoStream(), audioStream()});
        const auto title = addRecordedTitle({source}, 1 + i % 2, i % 3);
        title->Name = QStringLiteral("Holiday %1 & friends").arg(i + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) + u'/' : QStringLiteral("./");
    testSupport::ProjectFixture fixture;
    noThumbnailImage = std::make_unique<clsGDIImage>();
    noThumbnailImage->openFrom(appPath + QStringLiteral("data/nothumbnail.bmp"));
    frmDialog::Load();
    frmProgress::Load();
    frmMain::Load();
    frmMain::Window& w = *frmMain::window;
    project->Title = QStringLiteral("Summer holidays");
    project->destinationDir = QStringLiteral("/home/user/DVD/Summer holidays");
    addTitles(4, 1200);
    w.setGeometry(40, 40, 900, 620);
    w.Show();
    w.refreshTitleList();
    w.flTitles->setSelectedItem(1);
    shoot(QStringLiteral("main-expanded"));

    w.toggleCompactList();
    shoot(QStringLiteral("main-compact"));
    w.toggleCompactList();

    addTitles(4, 7200);
    w.refreshTitleList();
    shoot(QStringLiteral("main-full-disc"));

    w.setGeometry(40, 40, 560, 420);
    shoot(QStringLiteral("main-small"));
    w.setGeometry(40, 40, 900, 620);

    // A question over the window: pictured while it waits, then answered No.
    QTimer::singleShot(400, [] {
        shoot(QStringLiteral("main-question"));
        frmDialog::window->cmdButton1->click();
    });
    w.flTitles->setSelectedItem(0);
    w.removeSelectedTitle();

    // The progress window during a run.
    w.Hide();
    frmProgress::window->Setup();
    frmProgress::window->Show();
    frmProgress::window->Advance();
    frmProgress::window->setStatus(QStringLiteral("Encoding video of title 1, source 1..."));
    frmProgress::window->setSubStatus(QStringLiteral("Holiday 1 & friends.mkv, 62 fps"));
    frmProgress::window->showBar(true);
    frmProgress::window->setLblPrct(QStringLiteral("42 %"));
    shoot(QStringLiteral("progress-running"));

    frmProgress::Unload();
    frmMain::Unload();
    frmDialog::Unload();
    return 0;
}
