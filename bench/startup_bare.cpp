// A bare Qt program that shows one window and ends as soon as its event loop first runs.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPushButton window(QStringLiteral("Выйти"));
    window.resize(1024, 727);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
