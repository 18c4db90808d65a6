/*
 * Runs dvdwalk as a separate process and sorts its printed lines into places and buttons for tests
 * to compare. Both walkDisc and exploreDisc start a new process per call, so no player state
 * carries over between calls.
 */
#include "support/playerWalk.h"
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace testSupport {

namespace {

// dvdwalk's standard output for the arguments; a failure or a walk that does not end is a test failure.
QString runWalker(const QStringList& args)
{
    QProcess player;
    player.start(QStringLiteral(VORLAN_TESTS_BINARY_DIR "dvdwalk"), args);
    // These three minutes outlast dvdwalk's own 120-second alarm, so a stuck walk normally ends by
    // that signal and fails the exit status check below. The expectations don't abort the test:
    // the output so far is still returned.
    EXPECT_TRUE(player.waitForFinished(180000)) << "dvdwalk did not end";
    const QString out = QString::fromUtf8(player.readAllStandardOutput());
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(player.exitCode(), 0) << args.join(u' ').toStdString() << "\n" << out.toStdString();
    return out;
}

}

QStringList walkDisc(const QString& dvd, const QStringList& steps, QStringList* buttons)
{
    const QString out = runWalker(QStringList{dvd} + steps);
    // A "refused" line counts as a place and leaves the exit code at 0, so the caller has to look
    // for it.
    static const QRegularExpression place(QStringLiteral("^(menu|title|stop|refused|error)\\b"));
    static const QRegularExpression button(QStringLiteral("^(button|group) "));
    QStringList places;
    // libdvdnav writes notes of its own among the lines.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        if (button.match(line).hasMatch()) {
            if (buttons)
                *buttons << line;
        } else if (place.match(line).hasMatch()) {
            places << line;
            // Button lines follow their menu's line, so clearing at each new place leaves just the
            // last one's.
            if (buttons)
                buttons->clear();
        }
    }
    return places;
}

QStringList exploreDisc(const QString& dvd)
{
    // The filter drops the group and button lines printed below a menu seen for the first time.
    return runWalker({dvd, QStringLiteral("explore")}).split(u'\n').filter(QRegularExpression(QStringLiteral("^at ")));
}

QString placeAfter(const QString& dvd, const QStringList& steps)
{
    const QStringList places = walkDisc(dvd, steps);
    return places.isEmpty() ? QString() : places.last();
}

QString menuPlace(const QString& domain, int titleSet, int chain)
{
    // The closing space keeps a prefix for pgc 1 from matching pgc 10.
    return QStringLiteral("menu %1 vts %2 pgc %3 ").arg(domain).arg(titleSet).arg(chain);
}

}
