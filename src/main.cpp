#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SNAPWELL"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Ruruvoz Ezizir Adevur"));
    w.resize(640, 420);
    w.show();
    return app.exec();
}
