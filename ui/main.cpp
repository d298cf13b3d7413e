#include "Unit1.h"
#include "entry.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    // Lets the desktop match the window to its menu entry and icon (the Wayland app id).
    QGuiApplication::setDesktopFileName(APP_ID);
    return RunApplication(Form1);
}
