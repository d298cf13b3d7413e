// Plain Qt widgets of the kinds the program replaces parts of, for the outside tests to read
// side by side with the program's: an editable drop-down box named 건물 and a list named
// 작업 대상 (empty, as the program starts), in a plain main window titled Form1; beside them a
// line edit named 별도 입력, a push button 확 인 that adds its text to a list named 민원내역,
// which starts with three entries. Nothing here is the program's own.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Form1"));
    auto* central = new QWidget;
    auto* layout = new QGridLayout(central);
    window.setCentralWidget(central);

    auto* box = new QComboBox;
    box->setEditable(true);
    box->setAccessibleName(QStringLiteral("건물"));
    box->addItems({QStringLiteral("가동"), QStringLiteral("나동"), QStringLiteral("본관")});
    layout->addWidget(box, 0, 0, 1, 2);

    auto* list = new QListWidget;
    list->setAccessibleName(QStringLiteral("작업 대상"));
    layout->addWidget(list, 1, 0);

    auto* filled = new QListWidget;
    filled->setAccessibleName(QStringLiteral("민원내역"));
    filled->addItems(
        {QStringLiteral("가동 1"), QStringLiteral("나동 2"), QStringLiteral("다동 3")});
    layout->addWidget(filled, 1, 1);

    auto* edit = new QLineEdit;
    edit->setAccessibleName(QStringLiteral("별도 입력"));
    layout->addWidget(edit, 2, 0);
    auto* add = new QPushButton(QStringLiteral("확 인"));
    QObject::connect(add, &QPushButton::clicked, filled,
                     [edit, filled] { filled->addItem(edit->text()); });
    layout->addWidget(add, 2, 1);

    window.resize(300, 200);
    window.show();
    return app.exec();
}
