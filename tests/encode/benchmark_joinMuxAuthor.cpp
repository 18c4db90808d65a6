#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encode/stageTestSupport.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <iostream>

// Run by scripts/benchmark_join.sh, never by the suite: stages 2 and 4 to 7 of the run on the title
// whose parts the script made in VORLAN_BENCH_DIR (0.m2v, 1.m2v, 0.ac3, 1.ac3, and the sources a.mkv and
// b.mkv they stand for). It prints the seconds the stages took; the script compares them with the
// bare tools.
class Benchmark : public stageTest::StageTest {};

TEST_F(Benchmark, DISABLED_joinMultiplexAndAuthorATitleOfTwoParts)
{
    const QString bench = qEnvironmentVariable("VORLAN_BENCH_DIR") + u'/';
    if (!langCodes)
        langCodes = modUtil::loadDictionary(testSupport::programDir() + "data/langcodes.txt");
    auto title = addTitle(bench + "a.mkv");
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->addVideo(project->getSource(bench + "b.mkv"), 0));
    ASSERT_TRUE(title->audioTracks.Item(0)->addSource(project->getSource(bench + "b.mkv"), 1));
    project->menuTemplateName = "None";
    for (const char* name : {"0.m2v", "1.m2v"})
        ASSERT_TRUE(QFile::copy(bench + name, destination(QStringLiteral("0.") + name)));
    ASSERT_TRUE(QFile::copy(bench + "0.ac3", destination("0.0.0.ac3")));
    ASSERT_TRUE(QFile::copy(bench + "1.ac3", destination("0.0.1.ac3")));

    QElapsedTimer clock;
    clock.start();
    modEncode::joinVideoSources();
    modEncode::joinAudioSources();
    modEncode::muxStreamsMPLEX();
    modEncode::MuxSubs();
    modEncode::AuthorDVD();
    const double seconds = clock.nsecsElapsed() / 1e9;
    ASSERT_TRUE(QFile::exists(destination("dvd/VIDEO_TS/VIDEO_TS.IFO")));
    std::cout << "program seconds: " << seconds << std::endl;
}
