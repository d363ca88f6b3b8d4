// vyr7100-ethernet: the editor for the console's keysets.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return application.exec();
}
