// Drivers report: program entry.
#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LX_TRANSP"));
    QApplication::setOrganizationName(QStringLiteral("LX_TRANSP"));
    // The first window arrives with the drivers report; until then the
    // program starts and ends cleanly.
    return 0;
}
