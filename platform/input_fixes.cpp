/*
 * Keeps one bit per work-around, set when the environment variable turns it off. The first
 * inputFixOn() call fills the bits through readPlainInput(), and later calls just test them. Bits
 * and names are both indexed by the enum's value, so the table must keep the enum's order.
 */
#include "input_fixes.h"

#include <QByteArrayList>
#include <QtGlobal>
#include <array>
#include <bitset>
#include <cstdio>

namespace {

struct Named {
    InputFix fix;
    const char* name;
};

// Each work-around's name, in the order of the enum, which the compiler checks.
constexpr std::array names{
    Named{InputFix::Repeat, "repeat"},   Named{InputFix::Away, "away"},
    Named{InputFix::Press, "press"},     Named{InputFix::FocusOut, "focus-out"},
    Named{InputFix::Wheel, "wheel"},     Named{InputFix::DropDown, "drop-down"},
    Named{InputFix::List, "list"},       Named{InputFix::Button, "button"},
    Named{InputFix::Arrival, "arrival"},
};

constexpr bool eachNamedOnceInOrder() {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (static_cast<std::size_t>(names[i].fix) != i)
            return false;
    }
    // A value added before Count but left out of the table passes the loop and fails here.
    return names.size() == static_cast<std::size_t>(InputFix::Count);
}
static_assert(eachNamedOnceInOrder(), "every work-around has one name, in the enum's order");

std::bitset<names.size()> off;
bool readOnce = false;

} // namespace

void readPlainInput() {
    // Cleared first, so a name gone from the variable since the last read is on again.
    off.reset();
    readOnce = true;
    for (const QByteArray& word : qgetenv("ELEC_PLAIN_INPUT").split(',')) {
        const QByteArray wanted = word.trimmed();
        // An unset variable or a doubled comma, as in "wheel,,list", gives an empty word, which
        // turns nothing off.
        if (wanted.isEmpty())
            continue;
        if (wanted == "all") {
            off.set();
            continue;
        }
        bool known = false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (wanted == names[i].name) {
                off.set(i);
                known = true;
            }
        }
        // A misspelt name would leave its work-around on without a word.
        if (!known) {
            QByteArray known = "all";
            for (const Named& named : names)
                known += QByteArray(", ") + named.name;
            std::fprintf(stderr, "ELEC_PLAIN_INPUT: no work-around named \"%s\" (known: %s)\n",
                         wanted.constData(), known.constData());
        }
    }
}

const char* inputFixName(InputFix fix) {
    // Count has no entry, so at() throws for it.
    return names.at(static_cast<std::size_t>(fix)).name;
}

bool inputFixOn(InputFix fix) {
    if (!readOnce)
        readPlainInput();
    return !off.test(static_cast<std::size_t>(fix));
}
