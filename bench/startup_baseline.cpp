// The least a Qt program must do for the same window: an application, one empty window of
// the same size with the same font, shown until its first paint. With the argument "text"
// the window also shows one line of Korean, so the font system has to start as well.

#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    FirstPaintProbe probe;
    application.installEventFilter(&probe);
    QFont::insertSubstitutions("MS Sans Serif", {"NanumGothic", "Noto Sans CJK KR"});
    QWidget window;
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    window.setFont(font);
    window.setWindowTitle("Form1");
    window.setGeometry(253, 114, 1030, 569);
    if (argc > 1 && QString(argv[1]) == "text") {
        auto* line = new QLabel("  전기실 작업 목록  프로그램", &window);
        line->move(144, 32);
    }
    window.show();
    return application.exec();
}
