#pragma once

#include "platform/application.h"

#include <QTest>

// A test program's main: the application object exists before any test runs, as in the
// program itself.
#define WINDOW_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char* argv[]) {                                                             \
        TApplication application(argc, argv);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
