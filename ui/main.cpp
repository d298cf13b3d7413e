#include "Unit1.h"
#include "entry.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    return RunApplication(Form1);
}
