#include "Unit1.h"

#include "platform/application.h"
#include "worklist/complaint_entry.h"
#include "worklist/transfer.h"

using namespace worklist;

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* Owner) : TForm(Owner) {
    setupUi(this);
}

void TForm1::Button4Click(QObject*) {
    RunHandler([&] { fileComplaintLine(Choices(), ListBox1->Items(), ListBox2->Items()); });
}

void TForm1::Button3Click(QObject*) {
    RunHandler([&] { fileFreeText(Edit1->Field(), ListBox1->Items(), ListBox2->Items()); });
}

void TForm1::Button5Click(QObject*) {
    RunHandler([&] {
        resetWorkList(ListBox1->Items(), ListBox2->Items(), ListBox3->Items(), Choices(),
                      Edit1->Field());
    });
}

void TForm1::Edit1Click(QObject*) {
    RunHandler([&] { clearFreeText(Edit1->Field()); });
}

void TForm1::Button6Click(QObject*) {
    RunHandler([&] { MoveSelectedEntries(ListBox2->Items(), ListBox3->Items()); });
}

void TForm1::Button8Click(QObject*) {
    RunHandler([&] { MoveSelectedEntries(ListBox3->Items(), ListBox2->Items()); });
}

void TForm1::Button2Click(QObject*) {
    RunHandler([&] { PrintDialog1->Execute(); });
}

ChoiceFields TForm1::Choices() {
    return {ComboBox1->Field(), ComboBox4->Field(), ComboBox5->Field(), ComboBox2->Field(),
            ComboBox3->Field()};
}
