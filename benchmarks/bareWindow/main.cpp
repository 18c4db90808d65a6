// The start-up benchmark's yardstick: the time the toolkit alone takes from launch to a viewable
// window, an empty one, beside which the program's start-up to its main window is judged.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
