// The real program's start-up, ended after the main window's first paint.

#include "Unit1.h"
#include "entry.h"
#include "first_paint.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    FirstPaintProbe probe;
    application.installEventFilter(&probe);
    return RunApplication(Form1);
}
