// Plain Qt widgets of the kinds the program replaces parts of, for the outside tests to read
// side by side with the program's: an editable drop-down box named 건물 and a list named
// 작업 대상 (empty, as the program starts), in a plain main window titled Form1. Nothing here
// is the program's own.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Form1"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    window.setCentralWidget(central);

    auto* box = new QComboBox;
    box->setEditable(true);
    box->setAccessibleName(QStringLiteral("건물"));
    box->addItems({QStringLiteral("가동"), QStringLiteral("나동"), QStringLiteral("본관")});
    layout->addWidget(box);

    auto* list = new QListWidget;
    list->setAccessibleName(QStringLiteral("작업 대상"));
    layout->addWidget(list);

    window.resize(300, 200);
    window.show();
    return app.exec();
}
