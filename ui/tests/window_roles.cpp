/*
 * Holds the tests' expected picture of the window, keyed by role strings that the tests share. A
 * role leads through windowRole() to a layout object name, which control() then looks up in a
 * form; choices() keeps the expected drop-down texts in a separate table under the same role
 * strings. An unknown role or a missing widget ends the test program at once through qFatal.
 */
#include "window_roles.h"

#include <QHash>

namespace driver {

namespace {

const QString fileComposedDescription =
    "고른 건물, 층, 호실, 민원사항, 갯수로 민원 한 줄을 만들어 민원내역과 작업 대상에 넣습니다";

} // namespace

const QList<WindowRole>& windowRoles() {
    // Both file buttons carry the same announced name, so the role and object name are what tell
    // them apart.
    static const QList<WindowRole> roles = {
        {"building field", "ComboBox1", "건물", ""},
        {"floor field", "ComboBox4", "층", ""},
        {"room field", "ComboBox5", "호실", ""},
        {"item field", "ComboBox2", "민원사항", ""},
        {"count field", "ComboBox3", "갯수", ""},
        {"free-text box", "Edit1", "별도 입력", ""},
        {"complaint record", "ListBox1", "민원내역", ""},
        {"work pool", "ListBox2", "작업 대상", ""},
        {"work selection", "ListBox3", "작업 선택", ""},
        {"file button", "Button4", "확 인", fileComposedDescription},
        {"free-text file button", "Button3", "확 인",
         "별도 입력의 내용을 민원내역과 작업 대상에 넣습니다"},
        {"reset button", "Button5", "민원 리셋",
         "민원내역, 작업 대상, 작업 선택과 모든 입력 칸을 비웁니다"},
        {"print button", "Button2", "인쇄", "인쇄 대화 상자를 엽니다"},
        {"move button", "Button6", ">", "작업 대상에서 고른 항목을 작업 선택 끝으로 옮깁니다"},
        {"back button", "Button8", "<", "작업 선택에서 고른 항목을 작업 대상 끝으로 되돌립니다"},
    };
    return roles;
}

// Matches the role exactly, including case. The reference stays valid after the call because it
// points into the static list.
const WindowRole& windowRole(const QString& role) {
    for (const WindowRole& known : windowRoles()) {
        if (known.role == role)
            return known;
    }
    qFatal("no control plays the role \"%s\"", qPrintable(role));
}

// findChild searches nested children too, so a control may sit inside a panel. The form keeps
// ownership of the result.
QWidget* control(const TForm1& form, const QString& role) {
    auto* found = form.findChild<QWidget*>(windowRole(role).objectName);
    if (!found)
        qFatal("the window holds no %s", qPrintable(role));
    return found;
}

QStringList choices(const QString& role) {
    // Blanks, dashed separators and trailing spaces are entries like the others and count towards
    // the index: index 3 of the floor field is "3" because index 0 is blank.
    static const QHash<QString, QStringList> lists = {
        {"building field",
         {"가동", "나동", "다동", "라동", "바동", "사동", "자동", "차동", "카동", "타동", "파동"}},
        {"floor field", {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"room field",
         {"",   "남자 화장실", "여자 화장실", "경비실", "기계실", "01",     "02", "03", "04",
          "05", "06",          "07",          "08",     "09",     "------", "10", "11", "12",
          "13", "14",          "15",          "16",     "17",     "18",     "19", "20", "21",
          "22", "23",          "24",          "25",     "26",     "27",     "28", "29", "30"}},
        {"item field",
         {"FL 32w 형광등",
          "FL 32w 2등용 안정기",
          "-----------------------",
          "오스람 20w 형광등",
          "-----------------------",
          "환풍기",
          "-----------------------",
          "FPL 55w",
          "FPL 36w",
          "-----------------------",
          "FPX 26w ",
          "FPX 18w ",
          "FPX 13w ",
          "-----------------------",
          "IL60w ",
          "-----------------------",
          "HID 램프",
          "할로겐 램프",
          "나트륨 램프",
          "크세논등",
          "수은등",
          "-----------------------"}},
        {"count field", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    // Without this check, operator[] on the const hash would return an empty list, and a mistyped
    // role would pass for a field with no choices.
    if (!lists.contains(role))
        qFatal("%s is not a choice field", qPrintable(role));
    return lists[role];
}

} // namespace driver
