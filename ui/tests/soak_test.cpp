// Long seeded random sessions on the real window: picking and typing in the choice fields,
// free text, every button but print, clicks on entries and on empty list space, moves both
// ways and reset. After every action: the record holds every line filed since the last
// reset in filing order; pool and selection hold exactly those entries, in the order a
// model of them gives (filing appends to the pool, a move takes the selected entry to the end
// of the other list); each filed line is the one composed from the fields at that moment;
// and the drop-down lists are unchanged.
//
// SOAK_ACTIONS (default 2000) and SOAK_SEED (default 1) set the length and the sequence;
// a failure names the seed and the action to replay it.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QAbstractItemView>
#include <QRandomGenerator>
#include <algorithm>

using namespace driver;

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSession();

private:
    enum Action { Pick, Type, FreeText, File, FileFree, ClickEntry, ClickEmpty, Move, Back, Reset };
    QString act(Action action);
    void check(const QString& what);
    QString randomText();
    QString composed() const;
    // The model's side of a move: the entries selected in from, in order, go to the end of
    // to's model.
    static void move(const QListWidget* from, QStringList& fromModel, QStringList& toModel);

    std::unique_ptr<TForm1> form;
    QRandomGenerator random;
    QList<QComboBox*> fields;
    QList<QStringList> choiceLists;
    QStringList filed;
    QStringList poolModel;
    QStringList selectionModel;
    long step = 0;
};

void SoakTest::initTestCase() {
    // Let the drop-down take a mouse release soon after it opens, so picks stay quick.
    QApplication::setDoubleClickInterval(1);
    form = showForm();
    fields = {control<TComboBox>(*form, "building field"), control<TComboBox>(*form, "floor field"),
              control<TComboBox>(*form, "room field"), control<TComboBox>(*form, "item field"),
              control<TComboBox>(*form, "count field")};
    for (QComboBox* box : fields)
        choiceLists << items(box);
}

QString SoakTest::randomText() {
    static const QStringList samples = {"가동",        "나동",
                                        "3",           "05",
                                        "남자 화장실", "FPX 26w ",
                                        "------",      "",
                                        " ",           "  앞뒤 공백  ",
                                        "fl 32",       "Lamp",
                                        "없는 항목",   "한글과 English 12",
                                        "-",           "HID"};
    return samples[random.bounded(samples.size())];
}

QString SoakTest::composed() const {
    return complaintLine(control<TComboBox>(*form, "building field")->currentText(),
                         control<TComboBox>(*form, "floor field")->currentText(),
                         control<TComboBox>(*form, "room field")->currentText(),
                         control<TComboBox>(*form, "item field")->currentText(),
                         control<TComboBox>(*form, "count field")->currentText());
}

QString SoakTest::act(Action action) {
    QComboBox* field = fields[random.bounded(fields.size())];
    QListWidget* list = random.bounded(2) ? control<TListBox>(*form, "work pool")
                                          : control<TListBox>(*form, "work selection");
    switch (action) {
    case Pick: {
        const int index = random.bounded(field->count());
        if (random.bounded(4) == 0) {
            pickItem(field, index);
        } else {
            field->setFocus();
            QTest::keyClick(field, random.bounded(2) ? Qt::Key_Down : Qt::Key_Up);
        }
        return "pick in " + field->objectName();
    }
    case Type:
        typeInto(field, randomText());
        return "type in " + field->objectName();
    case FreeText:
        click(control<TEdit>(*form, "free-text box"));
        typeText(control<TEdit>(*form, "free-text box"), randomText());
        return "free text";
    case File: {
        // The record is checked against this after the action.
        filed << composed();
        poolModel << filed.back();
        click(control<TButton>(*form, "file button"));
        return "file";
    }
    case FileFree:
        filed << control<TEdit>(*form, "free-text box")->text();
        poolModel << filed.back();
        click(control<TButton>(*form, "free-text file button"));
        return "file free text";
    case ClickEntry:
        if (list->count() == 0)
            return "no entry to click";
        clickEntry(list, random.bounded(list->count()));
        return "click entry in " + list->objectName();
    case ClickEmpty:
        clickBelowEntries(list);
        return "click empty space in " + list->objectName();
    case Move:
        move(control<TListBox>(*form, "work pool"), poolModel, selectionModel);
        click(control<TButton>(*form, "move button"));
        return ">";
    case Back:
        move(control<TListBox>(*form, "work selection"), selectionModel, poolModel);
        click(control<TButton>(*form, "back button"));
        return "<";
    case Reset:
        click(control<TButton>(*form, "reset button"));
        filed.clear();
        poolModel.clear();
        selectionModel.clear();
        return "reset";
    }
    return {};
}

void SoakTest::check(const QString& what) {
    const QString where = QString("step %1 (%2)").arg(step).arg(what);
    QVERIFY2(entries(control<TListBox>(*form, "complaint record")) == filed,
             qPrintable(where + ": record"));
    QVERIFY2(entries(control<TListBox>(*form, "work pool")) == poolModel,
             qPrintable(where + ": pool"));
    QVERIFY2(entries(control<TListBox>(*form, "work selection")) == selectionModel,
             qPrintable(where + ": selection"));
    // The model itself loses nothing: together the lists hold every filed line.
    QStringList held = poolModel + selectionModel;
    QStringList expected = filed;
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    QVERIFY2(held == expected, qPrintable(where + ": pool and selection hold what was filed"));
    for (int i = 0; i < fields.size(); ++i) {
        QVERIFY2(items(fields[i]) == choiceLists[i], qPrintable(where + ": drop-down list"));
    }
}

void SoakTest::move(const QListWidget* from, QStringList& fromModel, QStringList& toModel) {
    QList<int> rows;
    for (int row = 0; row < from->count(); ++row) {
        if (from->item(row)->isSelected())
            rows << row;
    }
    for (int row : rows)
        toModel << fromModel[row];
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        fromModel.removeAt(*row);
}

void SoakTest::randomSession() {
    const long actions = qEnvironmentVariableIsSet("SOAK_ACTIONS")
                             ? qEnvironmentVariable("SOAK_ACTIONS").toLong()
                             : 2000;
    const quint32 seed =
        qEnvironmentVariableIsSet("SOAK_SEED") ? qEnvironmentVariable("SOAK_SEED").toUInt() : 1;
    random.seed(seed);
    // Weights: mostly filling and moving, now and then a reset to start over.
    const QList<QPair<Action, int>> weights = {
        {Pick, 14},       {Type, 10},      {FreeText, 6}, {File, 16}, {FileFree, 6},
        {ClickEntry, 16}, {ClickEmpty, 4}, {Move, 12},    {Back, 10}, {Reset, 1}};
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    for (step = 1; step <= actions; ++step) {
        int roll = random.bounded(total);
        Action action = Reset;
        for (const auto& w : weights) {
            if ((roll -= w.second) < 0) {
                action = w.first;
                break;
            }
        }
        const QString what = act(action);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("seed %1, step %2 (%3)").arg(seed).arg(step).arg(what)));
        check(what);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("seed %1").arg(seed)));
    }
    qInfo("%ld actions with seed %u; %lld lines filed since the last reset", actions, seed,
          static_cast<long long>(filed.size()));
}

WINDOW_TEST_MAIN(SoakTest)
#include "soak_test.moc"
